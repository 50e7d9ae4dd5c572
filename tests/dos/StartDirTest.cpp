// FindStartDir, alone and as the fifth step of start-up.

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/DosCommands.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "platform/headless/ScreenDump.h"
#include "shell/RunProgram.h"
#include "support/ScreenExpect.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
const char kListingFile[] = "direct\xE2\x96\x88.txt";  // the full block, as the host names it

TEST(FindStartDir, TakesTheDirectoryFromTheListingAndRemovesIt) {
  test::TestMachine t;
  Program program(t.machine.platform());
  program.state.ForeColor = 14;
  program.state.BackColor = 4;
  FindStartDir(program);

  EXPECT_EQ(program.state.StartDir, test::DosPathOf(t.dir.path()));
  EXPECT_EQ(program.state.CurrentDir, program.state.StartDir);
  EXPECT_FALSE(fs::exists(t.dir.path() / kListingFile));
  // The listing went to the file; what was written meanwhile is invisible.
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      ASSERT_EQ(t.machine.screen().At(row, col).attr, test::Attr(4, 4)) << row << "," << col;
    }
  }
  EXPECT_EQ(t.machine.screen().Foreground(), 4);
}

TEST(FindStartDir, NamesOutsideAsciiComeBackInCodePage437) {
  test::TempDir parent;
  const fs::path start = parent.path() / "caf\xC3\xA9";  // "café" on the host
  fs::create_directory(start);
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.start_dir = start;
  platform::headless::HeadlessMachine machine(config);
  Program program(machine.platform());
  FindStartDir(program);
  EXPECT_EQ(program.state.StartDir, test::DosPathOf(parent.path()) + "\\caf\x82");
  EXPECT_TRUE(fs::is_empty(start));
}

TEST(FindStartDir, AtADriveRootKeepsTheBackslash) {
  test::TempDir drive;
  platform::headless::HeadlessConfig config;
  config.environment = test::DrivesEnvironment(drive.path());
  config.start_dir = drive.path();
  platform::headless::HeadlessMachine machine(config);
  Program program(machine.platform());
  FindStartDir(program);
  EXPECT_EQ(program.state.StartDir, "C:\\");
  EXPECT_EQ(program.state.CurrentDir, "C:\\");
  EXPECT_TRUE(fs::is_empty(drive.path()));
}

// A stand-in interpreter that writes a given listing into the file, so the
// reading of the header can be tried on listings of any form.
struct FakeListing {
  explicit FakeListing(std::string_view listing) {
    test::WriteBytes(tools.path() / "listing", listing);
    test::WriteBytes(tools.path() / "fake",
                    "#!/bin/sh\ncat '" + (tools.path() / "listing").string() + "' > '" + kListingFile + "'\n",
                    true);
  }
  platform::Environment Environment() const {
    platform::Environment environment = test::TestEnvironment();
    environment.Set("COMSPEC", test::DosPathOf(tools.path() / "fake"));
    return environment;
  }
  test::TempDir tools;
};

TEST(FindStartDir, HeaderIsTheFirstLineWithAColon) {
  struct Case {
    std::string listing;
    std::string start_dir;  // empty: the failure below
    std::string failure;
  };
  const Case cases[] = {
      {"\r\n Volume in drive D is DATA\r\n Directory of D:\\WORK\\A:B\r\n\r\nX.TXT 10:23a\r\n",
       "D:\\WORK\\A:B", ""},
      {"Directory of Z:\\\n", "Z:\\", ""},
      {"C:\\TXT", "C:\\TXT", ""},
      {"no header in this listing\r\n\r\n", "", "Input past end of file"},
      {"", "", "Input past end of file"},
      {"\r\n:\\WORK\r\n", "", "Illegal function call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    FakeListing fake(c.listing);
    test::TestMachine t(false, fake.Environment());
    Program program(t.machine.platform());
    if (c.failure.empty()) {
      FindStartDir(program);
      EXPECT_EQ(program.state.StartDir, c.start_dir);
      EXPECT_FALSE(fs::exists(t.dir.path() / kListingFile));
    } else {
      try {
        FindStartDir(program);
        ADD_FAILURE() << "no failure";
      } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Message(), c.failure);
      }
      EXPECT_TRUE(program.state.StartDir.empty());
      EXPECT_TRUE(fs::exists(t.dir.path() / kListingFile));  // left behind
    }
  }
}

// A start directory where the listing file cannot be made: a dangling link
// sits at its name, which the interpreter will not write through.
TEST(StartUp, ListingFileThatCannotBeMadeEndsInTheFatalReport) {
  test::TestMachine t;
  fs::create_symlink(t.dir.path() / "nowhere", t.dir.path() / kListingFile);
  t.machine.Type("x");
  const auto outcome = platform::headless::RunHeadless([&] { return RunProgram(t.machine.platform()); });
  EXPECT_EQ(outcome.kind, platform::headless::RunOutcome::Kind::kExited);
  EXPECT_EQ(outcome.status, 1);
  const std::string screen = platform::headless::DumpScreen(t.machine.screen());
  EXPECT_NE(screen.find("File not found in module RERODIZO at address "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("F)ile"), std::string::npos) << "the menu was shown\n" << screen;
  EXPECT_TRUE(fs::is_symlink(t.dir.path() / kListingFile));
  EXPECT_FALSE(fs::exists(t.dir.path() / "nowhere"));
}

}  // namespace
}  // namespace pw
