// The whole program in directories whose host names DOS cannot spell as
// they are: it starts, lists, changes into them by the name the menu shows,
// shells out and quits back, in each.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/CodePage437.h"
#include "platform/runtime/UpperCase.h"
#include "shell/RunProgram.h"
#include "support/DosFixtures.h"
#include "support/Files.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using platform::headless::RunOutcome;

// Host names: outside code page 437, no UTF-8, control characters, a
// backslash, the interpreter's signs and blanks, and one the code page has.
const char* const kNames[] = {
    "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B",  // Документы
    "\xE6\x97\xA5\xE6\x9C\xAC",                                                  // 日本
    "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87",                                        // zażółć
    "emoji\xF0\x9F\x98\x80",
    "bad\xFF\xFE",
    "ctl\x01\x1B[2J",
    "c1\xC2\x9B"
    "2J",
    "back\\slash",
    "a>b",
    "a<b",
    "a|b",
    "quo\"te",
    "two  blanks",
    "caf\xC3\xA9",
};

RunOutcome RunWholeProgram(platform::headless::HeadlessMachine& machine) {
  return platform::headless::RunHeadless([&] { return RunProgram(machine.platform()); });
}

std::unique_ptr<platform::headless::HeadlessMachine> MachineIn(const fs::path& start) {
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.environment.Set("SHELL", "/bin/sh");
  config.start_dir = start;
  return std::make_unique<platform::headless::HeadlessMachine>(config);
}

// A directory of that name with a file in it, and beside it a decoy that
// DOS spells the same way.
struct NamedDirectory {
  explicit NamedDirectory(const std::string& name) : dir(parent.path() / name) {
    test::WriteBytes(dir / "inside.txt", "x");
    const std::string spelling = platform::DosSpelling(name);
    if (spelling != name) fs::create_directory(parent.path() / platform::HostSpelling(spelling));
  }
  std::string DosPath() const {
    return test::DosPathOf(parent.path()) + "\\" + platform::DosSpelling(dir.filename().string());
  }
  test::TempDir parent;
  fs::path dir;
};

TEST(HostNames, StartListShellAndQuitInEveryDirectory) {
  for (const std::string name : kNames) {
    SCOPED_TRACE(name);
    NamedDirectory named(name);
    {
      // The listing of File 1 shows this directory, not the decoy.
      auto machine = MachineIn(named.dir);
      machine->Type("1");
      EXPECT_EQ(RunWholeProgram(*machine).kind, RunOutcome::Kind::kInputExhausted);
      const std::string shown = test::ScreenText(machine->screen());
      EXPECT_NE(shown.find(" Directory of " + platform::HostSpelling(named.DosPath()) + "\n"),
                std::string::npos)
          << shown;
      EXPECT_NE(shown.find("inside.txt"), std::string::npos) << shown;
    }
    auto machine = MachineIn(named.dir);
    machine->Type("6").ChildInput("touch SHELL.MARK\nexit\n").Type("7y ");
    const RunOutcome outcome = RunWholeProgram(*machine);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(fs::exists(named.dir / "SHELL.MARK"));
    EXPECT_EQ(machine->dos().directories().CurrentHostDirectory(), named.dir);
    EXPECT_EQ(test::NamesIn(named.dir), (std::vector<std::string>{"SHELL.MARK", "inside.txt"}));
  }
}

// Typed as the menu shows it, in capitals, the name leads into the
// directory; of two spelt alike the first in byte order is taken.
TEST(HostNames, ChangeIntoEveryDirectoryByTheNameTheMenuShows) {
  for (const std::string name : kNames) {
    SCOPED_TRACE(name);
    test::TempDir parent;
    test::WriteBytes(parent.path() / name / "inside.txt", "x");
    const std::string typed =
        platform::UpperCase(test::DosPathOf(parent.path()) + "\\" + platform::DosSpelling(name));
    auto machine = MachineIn(parent.path());
    machine->Type("3").Type(typed + "\r").Type("1");
    EXPECT_EQ(RunWholeProgram(*machine).kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_EQ(machine->dos().directories().CurrentHostDirectory(), parent.path() / name);
    const std::string shown = test::ScreenText(machine->screen());
    EXPECT_NE(shown.find(" Directory of " + test::DosPathOf(parent.path()) + "\\" +
                         platform::HostSpelling(platform::DosSpelling(name)) + "\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("inside.txt"), std::string::npos) << shown;
    // Nothing the listing line held was taken for a redirection.
    EXPECT_EQ(test::NamesIn(parent.path()), std::vector<std::string>{name});
    EXPECT_EQ(test::NamesIn(parent.path() / name), std::vector<std::string>{"inside.txt"});
  }
  test::TempDir parent;
  for (const char* name : {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE4\xB8\xAD\xE5\x9B\xBD"})
    fs::create_directory(parent.path() / name);
  auto machine = MachineIn(parent.path());
  machine->Type("3").Type("??\r");
  RunWholeProgram(*machine);
  EXPECT_EQ(machine->dos().directories().CurrentHostDirectory(),
            parent.path() / "\xE4\xB8\xAD\xE5\x9B\xBD");
}

// A start directory that no drive holds gets the first free letter.
TEST(HostNames, StartOutsideEveryDriveGetsADriveOfItsOwn) {
  test::TempDir drive_c, elsewhere;
  test::WriteBytes(elsewhere.path() / "inside.txt", "x");
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.environment.Set("PWDRIVE_C", drive_c.path().string());
  config.environment.Set("PWDRIVE_D", PW_BUILD_DIR);
  config.environment.Set("COMSPEC", "D:\\pwcmd");
  config.start_dir = elsewhere.path();
  platform::headless::HeadlessMachine machine(config);
  machine.Type("1");
  EXPECT_EQ(RunWholeProgram(machine).kind, RunOutcome::Kind::kInputExhausted);
  const std::string shown = test::ScreenText(machine.screen());
  EXPECT_NE(shown.find(" Directory of E:\\\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("inside.txt"), std::string::npos) << shown;
  EXPECT_EQ(machine.dos().env().Get("PWDRIVE_E"), elsewhere.path().string());
}

}  // namespace
}  // namespace pw
