// FindStartDir, alone and as the fifth step of start-up.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "dos/DosCommands.h"
#include "platform/doskernel/Dos.h"
#include "platform/headless/ScreenDump.h"
#include "platform/host/HostDirectory.h"
#include "platform/runtime/UpperCase.h"
#include "shell/RunProgram.h"
#include "support/ChildProcess.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/MenuBarCall.h"
#include "support/ScreenExpect.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
const char kListingStem[] = "direct\xE2\x96\x88";  // the full block, as the host names it

// The listing files of the program's runs left in a directory.
std::vector<std::string> ListingFilesIn(const fs::path& directory) {
  std::vector<std::string> found;
  for (const std::string& name : test::NamesIn(directory)) {
    if (name.starts_with(kListingStem) && name.ends_with(".txt")) found.push_back(name);
  }
  return found;
}

TEST(FindStartDir, TakesTheDirectoryFromTheListingAndRemovesIt) {
  test::TestMachine t;
  Program program(t.machine.platform());
  program.state.ForeColor = 14;
  program.state.BackColor = 4;
  FindStartDir(program);

  EXPECT_EQ(program.state.StartDir, test::DosPathOf(t.dir.path()));
  EXPECT_EQ(program.state.CurrentDir, program.state.StartDir);
  EXPECT_TRUE(fs::is_empty(t.dir.path()));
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

// A stand-in interpreter that writes a given listing into the file the
// line names, so the reading of the header can be tried on listings of any
// form.
struct FakeListing {
  explicit FakeListing(std::string_view listing) {
    test::WriteBytes(tools.path() / "listing", listing);
    test::WriteBytes(tools.path() / "fake",
                     "#!/bin/sh\nprintf '%s' \"$2\" >'" + (tools.path() / "line").string() +
                         "'\ncat '" + (tools.path() / "listing").string() + "' > \"${2#* >}\"\n",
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
      EXPECT_TRUE(fs::is_empty(t.dir.path()));
    } else {
      try {
        FindStartDir(program);
        ADD_FAILURE() << "no failure";
      } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.Message(), c.failure);
      }
      EXPECT_TRUE(program.state.StartDir.empty());
      EXPECT_EQ(ListingFilesIn(t.dir.path()).size(), 1u);  // left behind
    }
  }
}

// An interpreter that ends as a shell ends when it cannot run what it was
// given writes no listing: the failure is that of an empty listing, and it
// keeps which interpreter did nothing.
TEST(FindStartDir, InterpreterThatDidNothingIsNamed) {
  const struct {
    const char* status;
    std::string reason;  // empty: nothing to add
  } cases[] = {
      {"127", "it ended with status 127 (command not found)"},
      {"126", "it ended with status 126 (command not executable)"},
      {"1", ""},
  };
  for (const auto& c : cases) {
    test::TempDir tools;
    const fs::path script = tools.path() / "interpreter";
    test::WriteBytes(script, std::string("#!/bin/sh\nexit ") + c.status + "\n", true);
    platform::Environment environment = test::TestEnvironment();
    environment.Set("COMSPEC", test::DosPathOf(script));
    test::TestMachine t(false, environment);
    Program program(t.machine.platform());
    try {
      FindStartDir(program);
      ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.Message(), "Input past end of file") << c.status;
      EXPECT_EQ(failure.Detail(), c.reason.empty() ? ""
                                                   : "COMSPEC " + test::DosPathOf(script) + " (" +
                                                         script.string() +
                                                         ") could not be started: " + c.reason);
    }
  }
}

// The header is all the listing is read for: it asks for the listing file
// alone, so that a start directory of any size lists at once.
TEST(FindStartDir, ListsTheListingFileAlone) {
  FakeListing fake("Directory of C:\\X\r\n");
  test::TestMachine t(false, fake.Environment());
  for (int file = 0; file < 3; ++file)
    test::WriteBytes(t.dir.path() / ("f" + std::to_string(file)), "");
  Program program(t.machine.platform());
  FindStartDir(program);
  const std::string line = test::ReadBytes(fake.tools.path() / "line").value_or("");
  std::smatch words;
  ASSERT_TRUE(std::regex_match(line, words, std::regex("dir (direct\xE2\x96\x88\\w+\\.txt) >(.+)")))
      << line;
  EXPECT_EQ(words[1], words[2]);
}

// The listing file is the run's own: a file of the user's at the name the
// program once used, or a link planted there, is neither read nor touched,
// and the run leaves nothing behind.
TEST(FindStartDir, ListingFileIsTheRunsOwn) {
  test::TestMachine t;
  test::WriteBytes(t.dir.path() / "decoy", " Directory of Z:\\PLANTED\r\n");
  test::WriteBytes(t.dir.path() / (std::string(kListingStem) + ".txt"), "the user's own");
  fs::create_symlink(t.dir.path() / "decoy",
                     t.dir.path() / (std::string(kListingStem) + "-link.txt"));
  const std::vector<std::string> before = test::NamesIn(t.dir.path());
  Program program(t.machine.platform());
  FindStartDir(program);
  EXPECT_EQ(program.state.StartDir, test::DosPathOf(t.dir.path()));
  EXPECT_EQ(test::NamesIn(t.dir.path()), before);
  EXPECT_EQ(test::ReadBytes(t.dir.path() / (std::string(kListingStem) + ".txt")), "the user's own");
}

// Two runs started together in one directory each read their own listing.
TEST(FindStartDir, RunsStartedTogetherKeepApart) {
  test::TempDir dir;
  std::vector<std::string> found(8);
  std::vector<std::thread> runs;
  for (std::string& start_dir : found) {
    runs.emplace_back([&dir, &start_dir] {
      platform::headless::HeadlessConfig config;
      config.environment = test::TestEnvironment();
      config.start_dir = dir.path();
      platform::headless::HeadlessMachine machine(config);
      Program program(machine.platform());
      start_dir = test::FailureOf([&] { FindStartDir(program); }) + program.state.StartDir;
    });
  }
  for (std::thread& run : runs) run.join();
  for (const std::string& start_dir : found) EXPECT_EQ(start_dir, test::DosPathOf(dir.path()));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A start directory that takes no file of the program's (read-only for the
// user, or one no file can be made in) has the listing made in the user's
// temporary directory.
TEST(FindStartDir, ReadOnlyStartDirectoryListsThroughTheTemporaryDirectory) {
  test::TempDir dir, temporary;
  const fs::path start = geteuid() == 0 ? fs::path("/proc/self") : dir.path();
  if (geteuid() != 0) fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.environment.Set("TMPDIR", temporary.path().string());
  config.start_dir = fs::canonical(start);
  platform::headless::HeadlessMachine machine(config);
  Program program(machine.platform());
  const std::string failure = test::FailureOf([&] { FindStartDir(program); });
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(program.state.StartDir, test::DosPathOf(fs::canonical(start)));
  EXPECT_TRUE(fs::is_empty(temporary.path()));
}

// A start directory on a full disk is one that takes no file either: the
// listing is made in the temporary directory, and none is left behind. The
// disk is a small one of the test's own, mounted where only its process sees
// it; where the test may not mount one, it is skipped.
TEST(FindStartDir, FullDiskListsThroughTheTemporaryDirectory) {
  test::TempDir dir, temporary;
  const std::string result = test::InChild(test::RunAs::kThisUser, [&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return "skip";
    }
    for (int file = 0; fs::space(dir.path()).available > 0; ++file) {
      std::ofstream(dir.path() / ("fill" + std::to_string(file))) << std::string(4096, 'x');
    }
    platform::headless::HeadlessConfig config;
    config.environment = test::TestEnvironment();
    config.environment.Set("TMPDIR", temporary.path().string());
    config.start_dir = dir.path();
    platform::headless::HeadlessMachine machine(config);
    Program program(machine.platform());
    const std::string failure = test::FailureOf([&] { FindStartDir(program); });
    if (!failure.empty()) return failure;
    if (program.state.StartDir != test::DosPathOf(dir.path())) return program.state.StartDir;
    if (!ListingFilesIn(dir.path()).empty()) return "listing left in the start directory";
    return fs::is_empty(temporary.path()) ? "" : "listing left in the temporary directory";
  });
  if (result == "skip") GTEST_SKIP() << "no disk of its own can be mounted here";
  EXPECT_EQ(result, "");
}

// Started in a directory that has been removed (here with its parent), the
// program goes to the nearest one above it that is still there.
TEST(StartUp, RemovedStartDirectoryIsLeftForTheNearestOneAboveIt) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "gone" / "deeper");
  const pid_t child = fork();
  if (child == 0) {
    const bool removed = chdir((dir.path() / "gone" / "deeper").c_str()) == 0 &&
                         rmdir((dir.path() / "gone" / "deeper").c_str()) == 0 &&
                         rmdir((dir.path() / "gone").c_str()) == 0;
    const platform::HostStart start = platform::EnterHostStartDirectory();
    std::error_code unknown;
    const bool moved =
        start.removed && start.directory == dir.path() && fs::current_path(unknown) == dir.path();
    std::_Exit(!removed ? 2 : moved ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // Where it exists, the current directory is the start, and stays current.
  const fs::path here = fs::current_path();
  const platform::HostStart start = platform::EnterHostStartDirectory();
  EXPECT_EQ(start.directory, here);
  EXPECT_FALSE(start.removed);
  EXPECT_EQ(fs::current_path(), here);
}

// The program says where it started on its first screen's help line, and
// goes on as from any other directory: no report, and quit ends with 0.
TEST(StartUp, StartAboveARemovedDirectorySaysSoOnTheFirstScreen) {
  test::TempDir dir;
  test::WriteBytes(dir.path() / "here.txt", "");
  platform::headless::HeadlessConfig config;
  config.environment = test::TestEnvironment();
  config.start_dir = dir.path();
  config.start_dir_removed = true;
  const auto run = [&](const std::string& keys) {
    auto machine = std::make_unique<platform::headless::HeadlessMachine>(config);
    test::Keys(*machine, keys);
    const auto outcome =
        platform::headless::RunHeadless([&] { return RunProgram(machine->platform()); });
    return std::pair(outcome, std::move(machine));
  };
  using platform::headless::RowText;
  using platform::headless::RunOutcome;

  const auto [first, first_screen] = run("");
  EXPECT_EQ(first.kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_NE(RowText(first_screen->screen(), 25).find(kStartDirRemoved), std::string::npos)
      << RowText(first_screen->screen(), 25);
  const std::string shown = "[" + platform::UpperCase(test::DosPathOf(dir.path())) + "]";
  EXPECT_NE(RowText(first_screen->screen(), 5).find(shown), std::string::npos)
      << RowText(first_screen->screen(), 5);
  EXPECT_TRUE(ListingFilesIn(dir.path()).empty());

  // Said once: the next screen has the File menu's own help line.
  const auto [next, next_screen] = run("<Esc>");
  EXPECT_NE(RowText(next_screen->screen(), 25).find("Perform file and DOS operations"),
            std::string::npos)
      << RowText(next_screen->screen(), 25);

  const auto [listed, listing] = run("1");
  EXPECT_NE(platform::headless::DumpScreen(listing->screen()).find("here.txt"), std::string::npos);

  const auto [quit, quit_screen] = run("7yx");
  EXPECT_EQ(quit.kind, RunOutcome::Kind::kExited);
  EXPECT_EQ(quit.status, 0);
  EXPECT_EQ(quit_screen->dos().directories().CurrentHostDirectory(), dir.path());
}

}  // namespace
}  // namespace pw
