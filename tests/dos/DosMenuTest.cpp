// The DOS commands chosen from the menu of the whole program.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/ScreenDump.h"
#include "shell/RunProgram.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using platform::headless::RowText;
using platform::headless::RunOutcome;

RunOutcome RunWholeProgram(platform::headless::HeadlessMachine& machine) {
  // The program runs until it exits or asks for a key the script does not have. Many tests here
  // end on purpose with kInputExhausted: the screen then shows the program at the place where it
  // waits.
  return platform::headless::RunHeadless([&] { return RunProgram(machine.platform()); });
}

bool Shows(const platform::Screen& screen, const std::string& text) {
  // Searches the dump of the whole screen, for text whose row depends on how long a listing is.
  return platform::headless::DumpScreen(screen).find(text) != std::string::npos;
}

// Row 5 holds the File menu's first entry; it is highlighted when its
// colours differ from the entry below.
bool FileMenuOpenOnEntry1(const platform::Screen& screen) {
  return RowText(screen, 5).find("1.  Display directory of files") != std::string::npos &&
         screen.At(5, 2).attr != screen.At(6, 2).attr;
}

TEST(DosMenu, TypedMaskIsShownInCapitalsAndListedAsTyped) {
  test::TestMachine t;
  // Entry 2 asks for the mask, entry 1 lists, and x answers "Press Any Key". The script then ends
  // with the menu open again.
  t.machine.Type("2").Type("*.txt\r").Type("1").Type("x");
  EXPECT_EQ(RunWholeProgram(t.machine).kind, RunOutcome::Kind::kInputExhausted);
  const auto& children = t.machine.children();
  // The program starts one child before any menu command, so the listing is the second,
  // children[1]. It gets the mask in small letters as typed; the capitals are for the menu alone.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1].args, (std::vector<std::string>{
                                  "/C", "dir " + test::DosPathOf(t.dir.path()) + "\\*.txt/w/p"}));
  EXPECT_NE(RowText(t.machine.screen(), 6).find("2.  Select file mask [*.TXT]"), std::string::npos);
  EXPECT_TRUE(FileMenuOpenOnEntry1(t.machine.screen()));
}

// The command tail's limit is DOS's: a directory deep enough, or a mask long
// enough, for a listing line past 124 characters is listed all the same.
TEST(DosMenu, DeepDirectoryAndLongMaskAreListed) {
  test::TempDir root;
  fs::path deep = root.path();
  // Twelve names of 10 or 11 characters with their separators add 10 * 11 + 2 * 12 = 134
  // characters to the temporary path, more than 124 even without the mask.
  for (int i = 0; i < 12; ++i) deep /= "DIRECTORY" + std::to_string(i);
  test::WriteBytes(deep / "here.txt", "x");
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.start_dir = deep;
  platform::headless::HeadlessMachine machine(config);
  // The 130 question marks still match "here.txt", because those beyond the end of a name match
  // nothing. No key follows the 1, so the run stops at "Press Any Key" with the listing on the
  // screen.
  machine.Type("2").Type(std::string(130, '?') + "\r").Type("1");
  EXPECT_EQ(RunWholeProgram(machine).kind, RunOutcome::Kind::kInputExhausted);
  ASSERT_EQ(machine.children().size(), 2u);
  EXPECT_GT(machine.children()[1].args[1].size(), 124u + 130u);
  EXPECT_TRUE(Shows(machine.screen(), "here.txt"))
      << platform::headless::DumpScreen(machine.screen());
  EXPECT_TRUE(Shows(machine.screen(), "Press Any Key . . ."));
}

// A start directory far past a DOS string's 255 characters starts, lists,
// changes directory and quits as any other.
TEST(DosMenu, StartDirectoryOf400CharactersWorksToTheEnd) {
  test::TempDir root;
  fs::path deep = root.path();
  while (deep.native().size() < 400 - 41) deep /= std::string(40, 'D');
  // The loop stops at 359 characters or more, and the last name fills what is left after its
  // separator. At 380 characters, for example, 400 - 380 - 1 = 19 letters E give 380 + 1 + 19 =
  // 400.
  deep /= std::string(400 - deep.native().size() - 1, 'E');
  ASSERT_EQ(deep.native().size(), 400u);
  test::WriteBytes(deep / "here.txt", "x");
  test::WriteBytes(deep / "SUB" / "below.txt", "x");
  // Each call starts a new machine in the deep directory. The machine is returned with the
  // outcome, so its screen and directories can be looked at after the program has ended.
  const auto run = [&](const std::string& keys) {
    platform::headless::HeadlessConfig config;
    config.environment = test::TestEnvironment();
    config.start_dir = deep;
    auto machine = std::make_unique<platform::headless::HeadlessMachine>(config);
    machine->Type(keys);
    const RunOutcome outcome = RunWholeProgram(*machine);
    return std::pair(outcome, std::move(machine));
  };

  const auto [first, first_screen] = run("");
  EXPECT_EQ(first.kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(FileMenuOpenOnEntry1(first_screen->screen()));
  const std::string entry = RowText(first_screen->screen(), 5);
  // The name is too long for the menu, so its middle is left out: the entry keeps the drive and
  // the end of the last name.
  EXPECT_NE(entry.find("[C:\\...\\"), std::string::npos) << entry;
  EXPECT_NE(entry.find("EEE]"), std::string::npos) << entry;

  // The first run lists the start directory itself, the second changes to SUB and lists that. Both
  // stop at "Press Any Key", before the menu could cover the listing.
  for (const auto& [keys, file] : {std::pair("1", "here.txt"), std::pair("3SUB\r1", "below.txt")}) {
    const auto [listed, machine] = run(keys);
    const std::string screen = platform::headless::DumpScreen(machine->screen());
    EXPECT_TRUE(Shows(machine->screen(), file)) << keys << "\n" << screen;
    EXPECT_FALSE(Shows(machine->screen(), "File not found")) << keys << "\n" << screen;
  }

  // List, a key, change to SUB, list, a key, then 7 to quit, y to confirm and a last key. Quitting
  // has to change back through the full 400 characters, which the check of the directory below
  // proves.
  const auto [quit, machine] = run("1x3SUB\r1x7yx");
  EXPECT_EQ(quit.kind, RunOutcome::Kind::kExited);
  EXPECT_EQ(quit.status, 0) << platform::headless::DumpScreen(machine->screen());
  EXPECT_EQ(machine->dos().directories().CurrentHostDirectory(), deep);
}

// A relative answer is listed as the directory it named when the change was
// made, not looked for again below it; the File menu shows it as typed.
TEST(DosMenu, ListingAfterARelativeChangeShowsThatDirectory) {
  struct Case {
    std::string answers, shown, directory;
  };
  // The third case changes twice. The second answer counts from DATA, so "..\OTHER" is the
  // neighbour of DATA; the menu shows the answer, the listing has to use the full name.
  const Case cases[] = {
      {"DATA\r", "[DATA]", "DATA"},
      {"abc\r", "[ABC]", "abc"},  // three characters, no drive's root
      {"DATA\r3..\\OTHER\r", "[..\\OTHER]", "OTHER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    test::TempDir dir;
    for (const char* name : {"DATA", "abc", "OTHER"}) {
      // Each directory holds a file with its own name, so the file shown tells which directory was
      // really listed.
      test::WriteBytes(dir.path() / name / (std::string(name) + ".txt"), "");
    }
    const auto run = [&](const std::string& keys) {
      platform::headless::HeadlessConfig config;
      config.environment = test::TestEnvironment();
      config.start_dir = dir.path();
      auto machine = std::make_unique<platform::headless::HeadlessMachine>(config);
      machine->Type(keys);
      EXPECT_EQ(RunWholeProgram(*machine).kind, RunOutcome::Kind::kInputExhausted);
      return machine;
    };
    // The first 3 is added here, which is why an answer after the first brings its own 3 in the
    // table.
    const auto menu = run("3" + c.answers);
    EXPECT_NE(RowText(menu->screen(), 5).find("Display directory of files " + c.shown),
              std::string::npos)
        << RowText(menu->screen(), 5);

    // A second run from the start with the same answers, now followed by 1. The listing is the
    // last child started, and the mask, never chosen, is *.*.
    const auto listing = run("3" + c.answers + "1");
    const std::string full_name = test::DosPathOf(dir.path() / c.directory);
    EXPECT_EQ(listing->children().back().args[1], "dir " + full_name + "\\*.*/w/p");
    const std::string screen = platform::headless::DumpScreen(listing->screen());
    EXPECT_EQ(test::Trimmed(RowText(listing->screen(), 3)), " Directory of " + full_name) << screen;
    EXPECT_TRUE(Shows(listing->screen(), c.directory + ".txt")) << screen;
    EXPECT_FALSE(Shows(listing->screen(), "File not found")) << screen;
  }
}

TEST(DosMenu, ChangedDirectoryOnAnotherDriveShowsInTheFileMenu) {
  test::TempDir drive_d;
  fs::create_directory(drive_d.path() / "DATA");
  platform::Environment environment = test::TestEnvironment();
  environment.Set("PWDRIVE_D", drive_d.path().string());
  test::TestMachine t(false, environment);
  t.machine.Type("3").Type("D:\\DATA\\\r");
  EXPECT_EQ(RunWholeProgram(t.machine).kind, RunOutcome::Kind::kInputExhausted);
  // The closing backslash of the answer is dropped before the menu shows it.
  EXPECT_NE(RowText(t.machine.screen(), 5).find("Display directory of files [D:\\DATA]"),
            std::string::npos);
  EXPECT_TRUE(FileMenuOpenOnEntry1(t.machine.screen()));
  // The change is made on D: alone. C: stays the current drive, although the File menu now names a
  // directory on D:.
  EXPECT_EQ(t.machine.dos().directories().CurrentDirectory('D'), "\\DATA");
  EXPECT_EQ(t.machine.dos().directories().CurrentDrive(), 'C');
}

// After the change of directory no trap is left: the printer's failure is
// fatal, and the directory is not changed back.
TEST(DosMenu, UnreadyPrinterAfterAChangeOfDirectoryIsFatal) {
  // Both ways out of the question are tried, a directory accepted and an empty answer, since
  // either could leave a trap behind that caught the printer's failure.
  for (const std::string answer : {"Sub", ""}) {
    SCOPED_TRACE(answer);
    test::TempDir dir;
    fs::create_directory(dir.path() / "Sub");
    platform::headless::HeadlessConfig config;
    config.environment = test::TestEnvironment();
    config.start_dir = dir.path();
    config.printer_failure = "Device timeout";
    platform::headless::HeadlessMachine machine(config);
    machine.Type("3").Type(answer + "\r").Type("p2").Type("x");
    const RunOutcome outcome = RunWholeProgram(machine);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Shows(machine.screen(), "Device timeout in module RERODIZO at address "));
    EXPECT_FALSE(Shows(machine.screen(), "Invalid directory"));
    // The empty answer needs its own branch: joining an empty name to a path adds a closing
    // separator, and the two paths would then no longer compare equal.
    EXPECT_EQ(machine.dos().directories().CurrentHostDirectory(),
              answer.empty() ? dir.path() : dir.path() / answer);
  }
}

TEST(DosMenu, ExitFromTheShellReturnsToTheFileMenuOnEntry1) {
  test::TestMachine t;
  // The "exit" goes to the shell as the child's input and not to the menu. The shell is started
  // without arguments, so it reads commands until that line ends it.
  t.machine.Type("6").ChildInput("exit\n");
  EXPECT_EQ(RunWholeProgram(t.machine).kind, RunOutcome::Kind::kInputExhausted);
  ASSERT_EQ(t.machine.children().size(), 2u);
  EXPECT_TRUE(t.machine.children()[1].args.empty());
  EXPECT_TRUE(FileMenuOpenOnEntry1(t.machine.screen()));
}

TEST(DosMenu, QuitChangesBackToTheStartDirectory) {
  test::TestMachine t;
  fs::create_directory(t.dir.path() / "Sub");
  // After the change to Sub, 7 quits, y confirms and x is the last key asked for. Leaving in this
  // way restores the start directory, unlike the fatal end above, which stays where the answer
  // led.
  t.machine.Type("3").Type("Sub\r").Type("7").Type("y").Type("x");
  const RunOutcome outcome = RunWholeProgram(t.machine);
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(t.machine.dos().directories().CurrentHostDirectory(), t.dir.path());
}

}  // namespace
}  // namespace pw
