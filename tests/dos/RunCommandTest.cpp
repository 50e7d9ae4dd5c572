// RunCommand: what it hands to the interpreter, and when it refuses.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "dos/DosCommands.h"
#include "platform/Companions.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

std::string FailureOf(Program& program, const std::string& line) {
  return test::FailureOf([&] { RunCommand(program, line); });
}

TEST(RunCommand, HandsTheLineOverAsASlashCTailInTheCurrentDirectory) {
  test::TestMachine t;
  fs::create_directory(t.dir.path() / "Sub");
  t.machine.dos().ChangeDirectory("Sub");
  Program program(t.machine.platform());
  RunCommand(program, "dir >direct\xDB.txt");

  ASSERT_EQ(t.machine.children().size(), 1u);
  const platform::ChildSpec& child = t.machine.children().front();
  EXPECT_EQ(child.program, fs::path(PW_BUILD_DIR) / "pwcmd");
  // Code page 437 in the program, UTF-8 for the child.
  EXPECT_EQ(child.args, (std::vector<std::string>{"/C", "dir >direct\xE2\x96\x88.txt"}));
  EXPECT_EQ(child.directory, t.dir.path() / "Sub");
  EXPECT_EQ(child.environment.Variables(), test::TestEnvironment().Variables());
  EXPECT_TRUE(fs::exists(t.dir.path() / "Sub" / "direct\xE2\x96\x88.txt"));
}

TEST(RunCommand, EmptyLineStartsTheInterpreterWithAnEmptyTail) {
  platform::Environment environment = test::TestEnvironment();
  environment.Set("SHELL", "/bin/sh");
  test::TestMachine t(false, environment);
  t.machine.ChildInput("echo in the shell\nexit\n");
  Program program(t.machine.platform());
  RunCommand(program, "");
  ASSERT_EQ(t.machine.children().size(), 1u);
  EXPECT_TRUE(t.machine.children().front().args.empty());
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

TEST(RunCommand, LinesUpTo124CharactersRun) {
  test::TestMachine t;
  Program program(t.machine.platform());
  const std::string longest = "echo " + std::string(119, 'x');
  ASSERT_EQ(longest.size(), 124u);
  EXPECT_EQ(FailureOf(program, longest), "");
  EXPECT_EQ(t.machine.children().size(), 1u);
  EXPECT_EQ(FailureOf(program, longest + "x"), "Illegal function call");
  EXPECT_EQ(t.machine.children().size(), 1u);  // nothing started
}

TEST(RunCommand, StartFailuresReadAsDosWouldReportThem) {
  struct Case {
    int error;
    std::string failure;
  };
  for (const Case& c : {Case{ENOMEM, "Out of memory"}, Case{EAGAIN, "Out of memory"},
                       Case{ENOENT, "Illegal function call"}, Case{EACCES, "Illegal function call"},
                       Case{ENOEXEC, "Illegal function call"}}) {
    test::TestMachine t;
    test::RecordingChildren children;
    children.start_error = c.error;
    platform::Platform pc = test::WithChildren(t.machine.platform(), children);
    Program program(pc);
    EXPECT_EQ(FailureOf(program, "dir"), c.failure) << c.error;
  }
}

TEST(RunCommand, ComspecThatNamesNoInterpreter) {
  for (const std::string comspec : {"C:\\no\\such\\interpreter", "Q:\\PWCMD"}) {
    platform::Environment environment = test::TestEnvironment();
    environment.Set("COMSPEC", comspec);
    test::TestMachine t(false, environment);
    Program program(t.machine.platform());
    EXPECT_EQ(FailureOf(program, "dir"), "Illegal function call") << comspec;
  }
}

TEST(RunCommand, WithoutComspecTheInterpreterInstalledWithTheProgram) {
  const platform::Environment without_comspec({{"PATH", test::TestEnvironment().Get("PATH").value_or("")}});
  test::TestMachine t(false, without_comspec);
  test::RecordingChildren children;
  platform::Platform pc = test::WithChildren(t.machine.platform(), children);
  Program program(pc);
  RunCommand(program, "dir");
  ASSERT_EQ(children.started.size(), 1u);
  EXPECT_EQ(children.started.front().program, platform::CompanionProgram("pwcmd").value_or(fs::path()));
}

}  // namespace
}  // namespace pw
