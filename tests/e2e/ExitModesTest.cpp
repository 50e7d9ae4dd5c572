// Every mode of the terminal read back from tmux after each way the program
// can end, and after a stop: the alternate screen, the cursor, each kind of
// mouse reporting, the keypad, wrapping, insert and origin modes, the
// colours the shell writes in next, and the terminal's settings.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Panes.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

// The modes as tmux keeps them for the pane, named for a readable failure.
std::string ModesOf(const TmuxPane& pane) {
  std::string modes = pane.Tmux(
      "display -p 'alternate #{alternate_on}, cursor #{cursor_flag}, mouse "
      "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag} sgr #{mouse_sgr_flag} "
      "utf8 #{mouse_utf8_flag}, keypad #{keypad_cursor_flag}#{keypad_flag}, wrap "
      "#{wrap_flag}, insert #{insert_flag}, origin #{origin_flag}'");
  while (!modes.empty() && modes.back() == '\n') modes.pop_back();
  return modes;
}

// What the shell had before the program started, and what the program
// runs with: its screen, no cursor, any-motion mouse reports in the SGR form.
constexpr const char* kShellModes =
    "alternate 0, cursor 1, mouse 000 sgr 0 utf8 0, keypad 00, wrap 1, insert 0, origin 0";
constexpr const char* kProgramModes =
    "alternate 1, cursor 0, mouse 001 sgr 1 utf8 0, keypad 00, wrap 1, insert 0, origin 0";

// What the bytes sent to the terminal leave otherwise than a terminal
// starts: a private mode in the other state (the cursor shown and wrapping
// on, every other mode off), the keypad in application mode, colours or
// attributes set by the last SGR; empty when nothing. A terminal whose
// modes exclude each other (tmux's mouse modes) cannot tell all of it.
std::string LeftInStream(const std::string& bytes) {
  static const std::regex control("\x1b(?:\\[(\\?)?([0-9;:]*)([hlm])|([=>]))");
  std::map<int, bool> modes;
  bool keypad = false;
  std::string colours;
  for (auto at = std::sregex_iterator(bytes.begin(), bytes.end(), control);
       at != std::sregex_iterator(); ++at) {
    const std::smatch& match = *at;
    if (match[4].matched) {
      keypad = match[4] == "=";
    } else if (match[1].matched && match[3] != "m") {
      std::istringstream numbers(match[2]);
      for (std::string number; std::getline(numbers, number, ';');) {
        const int mode = std::stoi(number);
        // 47, 1047 and 1049 all switch the one alternate screen.
        modes[mode == 47 || mode == 1047 ? 1049 : mode] = match[3] == "h";
      }
    } else if (!match[1].matched && match[3] == "m") {
      colours = match[2] == "0" ? "" : match[2].str();
    }
  }
  std::string left;
  for (const auto& [mode, set] : modes) {
    if (set != (mode == 25 || mode == 7)) left += "?" + std::to_string(mode) + (set ? "h " : "l ");
  }
  if (keypad) left += "application keypad ";
  if (!colours.empty()) left += "SGR " + colours;
  return left;
}

// The colours of the first cell of the line that shows text: the
// terminal's own (-1) when nothing of the program's colours is left.
std::string ColorsAt(const TmuxPane& pane, std::string_view text) {
  const auto cells = pane.Cells();
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    const std::size_t at = cells->RowText(row).find(text);
    if (at == std::string::npos) continue;
    const Emulator::Shown shown = cells->At(row, static_cast<int>(at) + 1);
    return "fg " + std::to_string(shown.fg) + " bg " + std::to_string(shown.bg) +
           (shown.bold || shown.reverse ? " with attributes" : "");
  }
  return "no line shows " + std::string(text);
}

struct WayOut {
  const char* name;
  std::vector<std::string> settings;  // DIR stands for the program's directory
  // The wrapper's line once the program is out: "[exit N]", or the stop's.
  std::string end;
  // The wrapper runs the program as a job, for a stop to come back from;
  // the others run without, as a job ended by an interrupt ends the
  // wrapper with it.
  bool job_control;
  std::function<void(const TmuxPane&, const std::filesystem::path&)> leave;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

std::function<void(const TmuxPane&, const std::filesystem::path&)> Signal(int signal_number) {
  return [signal_number](const TmuxPane& pane, const std::filesystem::path&) {
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
  };
}

std::string ExitWith(int status) { return "[exit " + std::to_string(status) + "]"; }

class EndToEndExitModesTest : public ::testing::TestWithParam<WayOut> {};

TEST_P(EndToEndExitModesTest, EveryModeIsGivenBack) {
  const WayOut& way = GetParam();
  TempDir dir;
  std::vector<std::string> settings = way.settings;
  for (std::string& setting : settings) {
    for (std::size_t at; (at = setting.find("DIR")) != std::string::npos;)
      setting.replace(at, 3, dir.path().string());
  }
  // The program starts once its output is recorded.
  TempDir stream;
  const std::string go = (stream.path() / "go").string();
  const std::string sent = (stream.path() / "sent").string();
  TmuxPane pane(dir.path(), true, 80, 25, settings,
                "sh -c 'while [ ! -e \"$0\" ]; do sleep 0.01; done; exec \"$@\"' " + Quoted(go),
                "tmux-256color", way.job_control);
  pane.Tmux("pipe-pane -O " + Quoted("touch " + Quoted(go) + "; exec cat >" + Quoted(sent)));
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  ASSERT_TRUE(WaitFor([&] { return ModesOf(pane) == kProgramModes && pane.ProgramPid() > 0; }))
      << ModesOf(pane);
  way.leave(pane, dir.path());
  ASSERT_TRUE(pane.Shows(way.end)) << pane.Text();
  EXPECT_EQ(ModesOf(pane), kShellModes);
  EXPECT_EQ(ColorsAt(pane, way.end), "fg -1 bg -1");
  std::string bytes;
  EXPECT_TRUE(WaitFor([&] {
    bytes = ReadBytes(sent).value_or("");
    return bytes.find(way.end) != std::string::npos;
  }));
  EXPECT_EQ(LeftInStream(bytes), "");
  const std::string text = pane.Text();
  EXPECT_NE(text.find(way.end == "[stopped, modes restored]" ? way.end : "[modes restored]"),
            std::string::npos)
      << text;
  if (way.end != "[stopped, modes restored]") {
    EXPECT_NE(text.find("[left over 0 bytes]"), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, EndToEndExitModesTest,
    ::testing::Values(
        WayOut{"Quit",
               {},
               ExitWith(0),
               false,
               [](const TmuxPane& pane, const std::filesystem::path&) {
                 ASSERT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
               }},
        WayOut{"FatalReport",
               {"PWLPT1=DIR/no-printer"},
               ExitWith(1),
               false,
               [](const TmuxPane& pane, const std::filesystem::path&) {
                 pane.Send("p2");
                 ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
                 // Keys typed in its first moment are thrown away; nothing
                 // shows when that is over.
                 std::this_thread::sleep_for(std::chrono::seconds(1));
                 pane.Send(" ");
               }},
        WayOut{"Terminate", {}, ExitWith(128 + SIGTERM), false, Signal(SIGTERM)},
        WayOut{"HangUp", {}, ExitWith(128 + SIGHUP), false, Signal(SIGHUP)},
        WayOut{"Interrupt", {}, ExitWith(128 + SIGINT), false, Signal(SIGINT)},
        WayOut{"QuitSignal", {}, ExitWith(128 + SIGQUIT), false, Signal(SIGQUIT)},
        WayOut{"SegmentationFaultSent", {}, ExitWith(128 + SIGSEGV), false, Signal(SIGSEGV)},
        WayOut{"Stop", {}, "[stopped, modes restored]", true, Signal(SIGTSTP)},
        // The listing's output stands on the alternate screen, with the
        // program's other modes down.
        WayOut{"TerminateAtTheListing",
               {},
               ExitWith(128 + SIGTERM),
               false,
               [](const TmuxPane& pane, const std::filesystem::path&) {
                 pane.Send("1");
                 ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
                 ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
               }},
        WayOut{"HangUpInTheDosShell",
               {},
               ExitWith(128 + SIGHUP),
               false,
               [](const TmuxPane& pane, const std::filesystem::path& dir) {
                 ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
                 pane.Send("echo $$ > shell.pid\r");
                 ASSERT_GT(PidWrittenTo(dir / "shell.pid"), 0);
                 ASSERT_EQ(::kill(pane.ProgramPid(), SIGHUP), 0);
               }},
        // The shell killed cannot give anything back: the program takes the
        // terminal again, and gives it back at the quit.
        WayOut{"QuitAfterTheDosShellWasKilled",
               {},
               ExitWith(0),
               false,
               [](const TmuxPane& pane, const std::filesystem::path& dir) {
                 ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
                 pane.Send("echo $$ > shell.pid\r");
                 const pid_t shell = PidWrittenTo(dir / "shell.pid");
                 ASSERT_GT(shell, 0);
                 ASSERT_EQ(::kill(shell, SIGKILL), 0);
                 ASSERT_TRUE(WaitFor([&] { return ModesOf(pane) == kProgramModes; }))
                     << ModesOf(pane);
                 ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
                 ASSERT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
               }},
        // The viewer killed leaves its own mouse reporting on.
        WayOut{"QuitAfterTheManualViewerWasKilled",
               {},
               ExitWith(0),
               false,
               [](const TmuxPane& pane, const std::filesystem::path&) {
                 pane.Send("h2");
                 ASSERT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
                 const std::string pid = std::to_string(pane.ProgramPid());
                 pid_t viewer = 0;
                 std::ifstream("/proc/" + pid + "/task/" + pid + "/children") >> viewer;
                 ASSERT_GT(viewer, 0);
                 ASSERT_EQ(::kill(viewer, SIGKILL), 0);
                 ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
                 ASSERT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
               }},
        // Made too small, the program shows its notice; Ctrl-C leaves there.
        WayOut{"CtrlCAtTheSizeNotice",
               {},
               ExitWith(128 + SIGINT),
               false,
               [](const TmuxPane& pane, const std::filesystem::path&) {
                 pane.Resize(80, 15);
                 ASSERT_TRUE(pane.Shows("or press Ctrl-C to leave.")) << pane.Text();
                 pane.Send("\x03");
               }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw::test
