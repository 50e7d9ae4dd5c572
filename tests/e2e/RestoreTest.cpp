// The terminal given back on every way out: quit, the fatal report, stops and
// signals.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

// Stopped from outside, the program gives the terminal back to the shell
// as on its way out; put in the foreground again, it takes the terminal
// and draws the whole screen again.
TEST(EndToEndStopTest, StopGivesTheTerminalBackAndTheContinueTakesItAgain) {
  TempDir dir;
  const auto menu =
      RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto after = RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight).Press(platform::scan::kRight);
  });
  TmuxPane pane(dir.path(), true, 80, 25, {}, {}, "tmux-256color", true);
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(pane.Shows("[stopped, modes restored]")) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  // Continued in the background, the program leaves the terminal to the
  // shell until it is brought to the foreground.
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGCONT), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Settings().find(" icanon"), std::string::npos) << pane.Settings();
  EXPECT_NE(pane.Text().find("[stopped, modes restored]"), std::string::npos) << pane.Text();
  pane.Resume();
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
  const std::string settings = pane.Settings();
  EXPECT_NE(settings.find("-icanon"), std::string::npos) << settings;
  EXPECT_NE(settings.find("-echo "), std::string::npos) << settings;
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, after->screen()));
}

TEST(EndToEndRestoreTest, QuitGivesTheTerminalBack) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0"; })) << pane.Modes();
  ASSERT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

// The report stands on the alternate screen, which goes with the terminal
// given back: its line is written again where the shell goes on.
TEST(EndToEndRestoreTest, FatalReportStaysReadableAfterTheEnd) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 25, {"PWLPT1=" + (dir.path() / "no-printer").string()});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("p2");
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  // Keys typed in the report's first moment are thrown away.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  const std::string text = pane.Text();
  EXPECT_EQ(text.find("Device timeout in module RERODIZO at address "), 0u) << text;
  EXPECT_NE(text.find("[modes restored]"), std::string::npos) << text;
}

TEST(EndToEndRestoreTest, TerminateSignalGivesTheTerminalBack) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  // Mouse reports still coming in must not reach the shell afterwards.
  pane.Send(Sgr(5, 5, true) + Sgr(6, 5, false));
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.Ended(128 + SIGTERM)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

// The DOS shell has taken the terminal's settings and its foreground; the
// program ending under it gives both back and takes the shell with it.
TEST(EndToEndRestoreTest, SignalDuringTheDosShellGivesTheTerminalBack) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    TempDir dir;
    TmuxPane pane(dir.path(), true);
    ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
        << pane.Modes();
    ASSERT_TRUE(DosShellOpened(pane));
    // The shell runs a job of its own in the terminal's foreground.
    pane.Send("echo $$ > shell.pid; sh -c 'echo $$ > job.pid; exec sleep 777'\r");
    const pid_t shell = PidWrittenTo(dir.path() / "shell.pid");
    ASSERT_GT(shell, 0);
    const pid_t job = PidWrittenTo(dir.path() / "job.pid");
    ASSERT_GT(job, 0);
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
    ASSERT_TRUE(pane.Ended(128 + signal_number)) << signal_number << "\n" << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1") << signal_number;
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << signal_number << "\n"
                                                                       << pane.Text();
    EXPECT_TRUE(Ends(shell)) << signal_number << ": the shell lives on";
    EXPECT_TRUE(Ends(job)) << signal_number << ": the shell's job lives on";
  }
}

// A printer command that never ends is no child to outlive the program.
TEST(EndToEndRestoreTest, TerminateSignalEndsAPrinterCommand) {
  TempDir dir;
  const std::string spooler = (dir.path() / "spooler.pid").string();
  TmuxPane pane(dir.path(), false, 80, 25,
                {"PWLPT1=|echo $$ > " + Quoted(spooler) + "; sleep 100"});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("p2");
  const pid_t command = PidWrittenTo(spooler);
  ASSERT_GT(command, 0);
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.Ended(128 + SIGTERM)) << pane.Text();
  EXPECT_TRUE(Ends(command));
  EXPECT_TRUE(WaitFor([&] { return ::kill(-command, 0) != 0; })) << "the command's group lives on";
}

// Every process below pid, as /proc shows them now.
std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent)
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string line;
    if (!std::getline(std::ifstream(entry.path() / "stat"), line)) continue;
    const auto after_name = line.rfind(')');
    if (after_name == std::string::npos) continue;
    pid_t parent = 0;
    char state = 0;
    std::istringstream(line.substr(after_name + 1)) >> state >> parent;
    parents.emplace_back(std::atoi(entry.path().filename().c_str()), parent);
  }
  std::vector<pid_t> found{pid};
  for (std::size_t next = 0; next < found.size(); ++next) {
    for (const auto& [process, parent] : parents) {
      if (parent == found[next]) found.push_back(process);
    }
  }
  found.erase(found.begin());
  return found;
}

// A state of the program that a signal from outside may find it in: its
// settings, the keys that bring it there, and the processes it has started
// by then (those that left the program's tree included).
struct SignalledState {
  const char* name;
  std::vector<std::string> settings;
  std::function<std::vector<pid_t>(const TmuxPane&, const std::filesystem::path&)> enter;
};

void PrintTo(const SignalledState& state, std::ostream* out) { *out << state.name; }

class EndToEndSignalTest : public ::testing::TestWithParam<SignalledState> {};

// SIGPIPE and SIGXFSZ from outside end the program as they would end any
// program, with the terminal given back (settings, alternate screen, mouse
// reporting, cursor) and no child of it left running.
TEST_P(EndToEndSignalTest, OutsideSignalEndsTheProgramWithTheTerminalGivenBack) {
  const SignalledState& state = GetParam();
  for (const int signal_number : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    std::vector<std::string> settings = state.settings;
    for (std::string& setting : settings) {
      for (std::size_t at; (at = setting.find("DIR")) != std::string::npos;)
        setting.replace(at, 3, dir.path().string());
    }
    TmuxPane pane(dir.path(), true, 80, 25, settings);
    ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
        << pane.Modes();
    std::vector<pid_t> children = state.enter(pane, dir.path());
    const std::vector<pid_t> below = DescendantsOf(pane.ProgramPid());
    children.insert(children.end(), below.begin(), below.end());
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
    ASSERT_TRUE(pane.Ended(128 + signal_number)) << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1");
    EXPECT_EQ(pane.MouseReporting(), "0 0 0");
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
    EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
    for (const pid_t child : children)
      EXPECT_TRUE(Ends(child)) << "process " << child << " lives on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, EndToEndSignalTest,
    ::testing::Values(
        SignalledState{
            "Menu",
            {},
            [](const TmuxPane&, const std::filesystem::path&) { return std::vector<pid_t>{}; }},
        SignalledState{"DosShell",
                       {},
                       [](const TmuxPane& pane, const std::filesystem::path& dir) {
                         EXPECT_TRUE(DosShellOpened(pane));
                         pane.Send(
                             "echo $$ > shell.pid; sh -c 'echo $$ > job.pid; exec sleep 777'\r");
                         return std::vector<pid_t>{PidWrittenTo(dir / "shell.pid"),
                                                   PidWrittenTo(dir / "job.pid")};
                       }},
        SignalledState{"ManualViewer",
                       {},
                       [](const TmuxPane& pane, const std::filesystem::path&) {
                         pane.Send("h2");
                         EXPECT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
                         EXPECT_EQ(pane.MouseReporting(), "1 0 1");
                         return std::vector<pid_t>{};
                       }},
        // The reset's pause, after a printer command that took the bytes and
        // left a job in the background.
        SignalledState{"PrinterPause",
                       {"PWLPT1=|cat >/dev/null; (exec sleep 777) & echo $$ $! > DIR/pids"},
                       [](const TmuxPane& pane, const std::filesystem::path& dir) {
                         pane.Send("p3");
                         pid_t command = 0, job = 0;
                         EXPECT_TRUE(WaitFor(
                             [&] { return bool(std::ifstream(dir / "pids") >> command >> job); }));
                         EXPECT_TRUE(Ends(command));
                         EXPECT_TRUE(Lives(job));
                         return std::vector<pid_t>{job};
                       }}),
    [](const ::testing::TestParamInfo<SignalledState>& info) {
      return std::string(info.param.name);
    });

// Stopped from outside while the manual viewer runs, the program gives the
// shell a plain terminal: the viewer's mouse reporting off, the cursor
// shown; put in the foreground again, the viewer goes on.
TEST(EndToEndStopTest, StopDuringTheManualViewerGivesTheShellAPlainTerminal) {
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  pane.Send("h2");
  ASSERT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0"; })) << pane.Modes();
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(pane.Shows("[stopped, modes restored]")) << pane.Text();
  // The alternate screen stays, with the viewer's screen on it.
  EXPECT_EQ(pane.Modes(), "1 0 1");
  EXPECT_EQ(pane.MouseReporting(), "0 0 0");
  // Continued in the background, the program stops again and keeps the
  // viewer stopped with it, until it is brought to the foreground.
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGCONT), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Stopped(pane.ProgramPid()));
  EXPECT_EQ(pane.MouseReporting(), "0 0 0");
  pane.Resume();
  EXPECT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
  EXPECT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.MouseReporting() == "1 0 1"; }))
      << pane.Modes() << " / " << pane.MouseReporting();
}

// A file-size limit set on the running program makes its next write fail
// as a full disk would, with the fatal report; the signal the write raises
// ends nothing by itself.
TEST(EndToEndRestoreTest, FileSizeLimitReachedIsAFullDisk) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  // Once the menu shows: the start-up listing is written before it.
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  ASSERT_EQ(
      ShellCommand("prlimit --pid " + std::to_string(pane.ProgramPid()) + " --fsize=0").status, 0);
  pane.Send("s4");
  ASSERT_TRUE(pane.Shows("foreground color (0-15):")) << pane.Text();
  pane.Send("14\r1\ry\r");
  ASSERT_TRUE(pane.Shows("Save this color set to disk (Y/N)?")) << pane.Text();
  pane.Send("y\r");
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  std::this_thread::sleep_for(
      std::chrono::seconds(1));  // keys of the report's first moment are dropped
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  EXPECT_EQ(pane.Text().find("Disk full in module "), 0u) << pane.Text();
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "COLOR.DAT"));
}

}  // namespace
}  // namespace pw::test
