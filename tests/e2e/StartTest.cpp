// Start-up at the real terminal: limits, a missing terminal, COMSPEC, odd
// start directories.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "e2e/Panes.h"
#include "platform/host/LocaleText.h"
#include "platform/machine/Keyboard.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/UpperCase.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminalGlyphs.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "shell/RunProgram.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

// Limits that leave the program unable to run are told in one line before
// the terminal is touched: nothing is made, nothing dumped.
TEST(EndToEndStartTest, LimitsTooLowAreToldInOneLine) {
  const struct {
    const char* limit;
    const char* message;
  } cases[] = {
      {"--nofile=4", "paperwren: too few open files allowed (ulimit -n 4; it needs 16)\n"},
      {"--fsize=0", "paperwren: no file may be written (file size limit 0, ulimit -f)\n"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.limit);
    TempDir dir;
    TmuxPane pane(dir.path(), true, 80, 25, {},
                  std::string("prlimit --core=unlimited ") + one.limit);
    ASSERT_TRUE(pane.Ended(1)) << pane.Text();
    EXPECT_EQ(pane.Text().find(one.message), 0u) << pane.Text();
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  // A soft limit that the hard one lets grow is raised.
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 25, {}, "prlimit --nofile=4:64");
  EXPECT_TRUE(pane.Shows("Quit program")) << pane.Text();
}

TEST(EndToEndStartTest, NotATerminalIsRefused) {
  const CommandResult piped = ShellCommand(Quoted(PW_PROGRAM) + " </dev/null 2>&1 | cat");
  EXPECT_NE(piped.output.find("must be a terminal"), std::string::npos) << piped.output;
  const CommandResult status =
      ShellCommand(Quoted(PW_PROGRAM) + " </dev/null >/dev/null 2>&1; echo $?");
  EXPECT_EQ(status.output, "2\n");
}

// COMSPEC naming the program would start copies of it without end: the
// program says so, starts none, and the report stays readable in the shell.
TEST(EndToEndStartTest, ComspecNamingTheProgramStartsNoCopy) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 25, {"COMSPEC=" + DosPathOf(PW_PROGRAM)});
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  const pid_t program = pane.ProgramPid();
  std::string children;
  const std::string task = "/proc/" + std::to_string(program) + "/task/" + std::to_string(program);
  std::getline(std::ifstream(task + "/children"), children);
  EXPECT_EQ(children, "") << "the program started a child";
  std::this_thread::sleep_for(std::chrono::seconds(1));  // keys of the report's first moment go
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  EXPECT_EQ(pane.Text().find("COMSPEC names Paperwren itself in module RERODIZO"), 0u)
      << pane.Text();
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
}

// A COMSPEC that cannot be started ends start-up in the report, as DOS
// would; once the terminal is given back, standard error has the report
// again and one line that says which COMSPEC and why.
TEST(EndToEndStartTest, ComspecThatCannotBeStartedIsNamedAfterTheReport) {
  TempDir dir;
  TempDir own;
  const std::filesystem::path comspec = own.path() / "interpreter";
  std::filesystem::create_directory(comspec);
  const std::filesystem::path errors = own.path() / "errors";
  TmuxPane pane(dir.path(), false, 80, 25, {"COMSPEC=" + DosPathOf(comspec)},
                "sh -c " + Quoted("exec \"$@\" 2>" + Quoted(errors.string())) + " sh");
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  EXPECT_EQ(pane.Text().find("Illegal function call in module RERODIZO at address "), 0u)
      << pane.Text();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // keys of the report's first moment go
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  const std::string said = ReadBytes(errors).value_or("");
  EXPECT_TRUE(std::regex_match(
      said,
      std::regex("Illegal function call in module RERODIZO at address [0-9A-F]{4}:[0-9A-F]{4}\n"
                 "paperwren: COMSPEC [^\n]* could not be started: Is a directory\n")))
      << said;
  EXPECT_NE(said.find("COMSPEC " + DosPathOf(comspec) + " (" + comspec.string() + ")"),
            std::string::npos)
      << said;
}

// Started in a directory removed just before, the program starts in the one
// above it, says so on its first screen's help line, and quits with 0.
TEST(EndToEndStartTest, RemovedStartDirectoryStartsInTheOneAboveIt) {
  TempDir dir;
  const std::filesystem::path gone = dir.path() / "gone";
  std::filesystem::create_directory(gone);
  std::ofstream(dir.path() / "here.txt") << "x";
  const std::string remove_first =
      "sh -c " + Quoted("rmdir " + Quoted(gone.string()) + " && exec \"$@\"") + " sh";
  TmuxPane pane(gone, false, 80, 25, {}, remove_first);
  ASSERT_TRUE(pane.Shows("Start directory gone: started in the nearest directory above it"))
      << pane.Text();
  EXPECT_TRUE(pane.Shows("[" + platform::UpperCase(DosPathOf(dir.path())) + "]")) << pane.Text();
  pane.Send("1");
  EXPECT_TRUE(pane.Shows("here.txt")) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
}

// A start directory of 400 characters, far past a DOS string, is listed,
// changed below and quit back to.
TEST(EndToEndStartTest, DeepStartDirectoryWorksToTheEnd) {
  TempDir root;
  std::filesystem::path deep = root.path();
  while (deep.native().size() < 400 - 41) deep /= std::string(40, 'D');
  deep /= std::string(400 - deep.native().size() - 1, 'E');
  std::filesystem::create_directories(deep / "SUB");
  std::ofstream(deep / "here.txt") << "x";
  std::ofstream(deep / "SUB" / "below.txt") << "x";
  TmuxPane pane(deep, false);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  EXPECT_TRUE(pane.Shows("here.txt")) << pane.Text();
  pane.Send("x3");
  ASSERT_TRUE(pane.Shows("Enter new directory:")) << pane.Text();
  pane.Send("SUB\r1");
  EXPECT_TRUE(pane.Shows("below.txt")) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
}

}  // namespace
}  // namespace pw::test
