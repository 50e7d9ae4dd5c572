// RunCommand: what it hands to the interpreter, and when it refuses.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "dos/DosCommands.h"
#include "platform/host/Companions.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// An empty result means that RunCommand returned. What the interpreter itself complains of goes to
// the screen and is no failure here, so a test of that has to read the screen as well.
std::string FailureOf(Program& program, const std::string& line) {
  return test::FailureOf([&] { RunCommand(program, line); });
}

TEST(RunCommand, HandsTheLineOverAsASlashCTailInTheCurrentDirectory) {
  test::TestMachine t;
  fs::create_directory(t.dir.path() / "Sub");
  // The program leaves its start directory first, so that the child's directory and the redirected
  // file prove that the current one is used.
  t.machine.dos().ChangeDirectory("Sub");
  Program program(t.machine.platform());
  // The escape ends at the dot, so the name holds the single byte DB; the child gets the three
  // bytes E2 96 88 in its place.
  RunCommand(program, "dir >direct\xDB.txt");

  ASSERT_EQ(t.machine.children().size(), 1u);
  const platform::ChildSpec& child = t.machine.children().front();
  EXPECT_EQ(child.program, fs::path(PW_BUILD_DIR) / "pwcmd");
  // Code page 437 in the program, UTF-8 for the child.
  EXPECT_EQ(child.args, (std::vector<std::string>{"/C", "dir >direct\xE2\x96\x88.txt"}));
  EXPECT_EQ(child.directory, t.dir.path() / "Sub");
  // The environment is the program's, and names the state lent with it.
  platform::Environment expected = test::TestEnvironment();
  // One variable is added and the rest must match exactly, so anything else that RunCommand added,
  // dropped or altered would fail the comparison.
  expected.Set("PWDOSSTATE", "3");
  EXPECT_EQ(child.environment.Variables(), expected.Variables());
  EXPECT_TRUE(fs::exists(t.dir.path() / "Sub" / "direct\xE2\x96\x88.txt"));
}

TEST(RunCommand, EmptyLineStartsTheInterpreterWithAnEmptyTail) {
  platform::Environment environment = test::TestEnvironment();
  environment.Set("SHELL", "/bin/sh");
  test::TestMachine t(false, environment);
  // Without a command the interpreter stays until it is told to exit, so it needs input that ends
  // it.
  t.machine.ChildInput("echo in the shell\nexit\n");
  Program program(t.machine.platform());
  RunCommand(program, "");
  ASSERT_EQ(t.machine.children().size(), 1u);
  // An empty line yields neither /C nor an empty argument after it.
  EXPECT_TRUE(t.machine.children().front().args.empty());
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

// The 124 characters of a DOS command tail are no limit here: the
// interpreter takes the line whole.
TEST(RunCommand, LongLinesRunWhole) {
  test::TestMachine t;
  Program program(t.machine.platform());
  // The 5 characters of "echo ", 300 of x and 4 of " end" make the 309 expected below. A line cut
  // at 124 would lose its end both in the argument and on the screen.
  EXPECT_EQ(FailureOf(program, "echo " + std::string(300, 'x') + " end"), "");
  ASSERT_EQ(t.machine.children().size(), 1u);
  EXPECT_EQ(t.machine.children().front().args[1].size(), 309u);
  EXPECT_NE(test::ScreenText(t.machine.screen()).find("x end"), std::string::npos);
}

TEST(RunCommand, StartFailuresReadAsDosWouldReportThem) {
  struct Case {
    int error;
    std::string failure;
  };
  // Starting a process gives EAGAIN at a process limit and ENOMEM when memory is short, so both
  // read as lack of memory. A file that is missing, barred or in no runnable format reads as an
  // illegal call.
  for (const Case& c :
       {Case{ENOMEM, "Out of memory"}, Case{EAGAIN, "Out of memory"},
        Case{ENOENT, "Illegal function call"}, Case{EACCES, "Illegal function call"},
        Case{ENOEXEC, "Illegal function call"}}) {
    test::TestMachine t;
    test::RecordingChildren children;
    // With this set the runner throws StartError instead of returning 0, so no real shortage is
    // needed to meet these errors.
    children.start_error = c.error;
    platform::Platform pc = test::WithChildren(t.machine.platform(), children);
    Program program(pc);
    EXPECT_EQ(FailureOf(program, "dir"), c.failure) << c.error;
  }
}

// An interpreter that cannot be started fails as DOS fails, and the
// failure keeps, for the user after the end, which one and why.
TEST(RunCommand, ComspecThatCannotBeStartedIsNamedWithTheReason) {
  test::TempDir tools;
  fs::create_directory(tools.path() / "directory");
  test::WriteBytes(tools.path() / "not-runnable", "#!/bin/sh\n");
  test::WriteBytes(tools.path() / "no-shell", "#!/no/such/shell\n", true);
  const auto named = [&](const std::string& file) {
    const fs::path host = tools.path() / file;
    return "COMSPEC " + test::DosPathOf(host) + " (" + host.string() + ") could not be started: ";
  };
  const struct {
    std::string comspec;
    std::string detail;
  } cases[] = {
      {test::DosPathOf(tools.path() / "directory"), named("directory") + "Is a directory"},
      {test::DosPathOf(tools.path() / "not-runnable"), named("not-runnable") + "Permission denied"},
      {test::DosPathOf(tools.path() / "no-shell"), named("no-shell") + "No such file or directory"},
      {test::DosPathOf(tools.path() / "none"), named("none") + "No such file or directory"},
      {"Q:\\PWCMD", "COMSPEC Q:\\PWCMD could not be started: there is no drive Q:"},
  };
  for (const auto& c : cases) {
    platform::Environment environment = test::TestEnvironment();
    environment.Set("COMSPEC", c.comspec);
    test::TestMachine t(false, environment);
    Program program(t.machine.platform());
    try {
      RunCommand(program, "dir");
      ADD_FAILURE() << c.comspec << " ran";
    } catch (const platform::Failure& failure) {
      EXPECT_EQ(failure.Message(), "Illegal function call") << c.comspec;
      EXPECT_EQ(failure.Detail(), c.detail);
    }
  }
}

// This program as its own interpreter would start copies of itself without
// end: refused by any name, nothing started.
TEST(RunCommand, ComspecThatNamesThisProgramIsRefused) {
  test::TempDir links;
  // On Linux this link names the running executable, which here is the test binary.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  fs::create_symlink(self, links.path() / "COMMAND.COM");
  // The link has a name and directory of its own, so comparing paths as text would miss it; the
  // refusal has to depend on the file it leads to.
  for (const fs::path& comspec : {self, links.path() / "COMMAND.COM"}) {
    platform::Environment environment = test::TestEnvironment();
    environment.Set("COMSPEC", test::DosPathOf(comspec));
    test::TestMachine t(false, environment);
    Program program(t.machine.platform());
    EXPECT_EQ(FailureOf(program, "dir"), kComspecIsThisProgram) << comspec;
    EXPECT_TRUE(t.machine.children().empty()) << comspec;
  }
}

TEST(RunCommand, WithoutComspecTheInterpreterInstalledWithTheProgram) {
  for (const bool empty_comspec : {false, true}) {
    // Built from PATH alone, so that no COMSPEC comes along. The second pass sets an empty one,
    // which must count the same as none.
    platform::Environment environment({{"PATH", test::TestEnvironment().Get("PATH").value_or("")}});
    if (empty_comspec) environment.Set("COMSPEC", "");
    test::TestMachine t(false, environment);
    // Recording is enough, as the question is which program would be started and not what it does.
    test::RecordingChildren children;
    platform::Platform pc = test::WithChildren(t.machine.platform(), children);
    Program program(pc);
    RunCommand(program, "dir");
    ASSERT_EQ(children.started.size(), 1u);
    EXPECT_EQ(children.started.front().program,
              platform::CompanionProgram("pwcmd").value_or(fs::path()))
        << empty_comspec;
  }
}

// The interpreter works on the program's drives and directories, and what
// it changes stays changed, as the DOS state is one.
TEST(RunCommand, InterpreterSharesTheCurrentDrivesAndDirectories) {
  test::TempDir d;
  // A sub2 exists both here and in the root of D:, so the listing tells which directory a relative
  // path began from.
  fs::create_directories(d.path() / "DATA" / "sub2");
  fs::create_directories(d.path() / "sub2");
  platform::Environment environment = test::TestEnvironment();
  environment.Set("PWDRIVE_D", d.path().string());
  test::TestMachine t(false, environment);
  platform::DosDirectories& directories = t.machine.dos().directories();
  Program program(t.machine.platform());
  // Sets the current directory of D: without making D: the current drive, as DOS keeps the two
  // apart.
  directories.ChangeDirectory("D:\\DATA");

  // With no backslash after the colon the path starts from the current directory of D:, so it
  // means D:\DATA\sub2 and not D:\sub2.
  RunCommand(program, "dir D:sub2");
  EXPECT_NE(test::ScreenText(t.machine.screen()).find(" Directory of D:\\DATA\\sub2"),
            std::string::npos)
      << test::ScreenText(t.machine.screen());

  // The child changes the drive, and the reference taken above shows what came back to the
  // program.
  RunCommand(program, "D:");
  EXPECT_EQ(directories.CurrentDrive(), 'D');
  // Relative to the drive and directory left by the commands before: \DATA becomes \DATA\sub2.
  RunCommand(program, "cd sub2");
  EXPECT_EQ(directories.CurrentFullName(), "D:\\DATA\\sub2");
  // The moves on D: leave C: where it was. The substr(2) drops the drive letter and colon, which
  // CurrentDirectory does not give.
  EXPECT_EQ(directories.CurrentDirectory('C'), test::DosPathOf(t.dir.path()).substr(2));
  // A change inside a pipeline is that process's own, as in a subshell.
  RunCommand(program, "cd .. | sort");
  EXPECT_EQ(directories.CurrentFullName(), "D:\\DATA\\sub2");
}

// A current directory removed behind the program's back is reported by the
// interpreter; the program goes on.
TEST(RunCommand, CurrentDirectoryThatWentAwayIsPathNotFound) {
  test::TestMachine t;
  fs::create_directory(t.dir.path() / "gone");
  t.machine.dos().ChangeDirectory("gone");
  // Removed after it was entered, so the program's DOS state still names it.
  fs::remove(t.dir.path() / "gone");
  Program program(t.machine.platform());
  for (const std::string line : {"dir", "dir *.txt"}) {
    t.machine.screen().Clear();
    // Clearing and homing for both lines puts the message at position 0, where it is looked for;
    // otherwise the second would follow the output of the first.
    t.machine.screen().Locate(1, 1);
    EXPECT_EQ(FailureOf(program, line), "") << line;
    const std::string shown = test::ScreenText(t.machine.screen());
    EXPECT_EQ(shown.find("Path not found"), 0u) << line << "\n" << shown;
  }
  // No process can be started in a directory that is gone, so the child starts in the host root,
  // and the interpreter still reports the lost one.
  EXPECT_EQ(t.machine.children().back().directory, t.dir.path().root_path());
}

}  // namespace
}  // namespace pw
