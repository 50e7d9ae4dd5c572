// PWMAN.COM, the manual viewer: shows the user's manual full screen on the
// terminal it is given, and gives the terminal back as it found it.
//
//   PWMAN.COM           the viewer
//   PWMAN.COM --check   prints the manual's size and first line and ends,
//                       without touching the terminal
//   PWMAN.COM --help, --version
// With its output not on a terminal, it writes the manual as plain text.

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "companions/manual/ManualText.h"
#include "companions/pwman/HomeColors.h"
#include "companions/pwman/Viewer.h"
#include "platform/doskernel/Dos.h"
#include "platform/host/LocaleText.h"
#include "platform/host/ProcessEnvironment.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Environment.h"
#include "platform/terminal/input/AskTerminal.h"
#include "platform/terminal/input/InputDecoder.h"
#include "platform/terminal/input/MousePresence.h"
#include "platform/terminal/input/TerminalInput.h"
#include "platform/terminal/output/TerminalDisplay.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "platform/terminal/session/WindowSizeCheck.h"
#include "platform/terminal/tty/ExitStack.h"
#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/RestoreOnExit.h"
#include "platform/terminal/tty/Tty.h"

namespace {

using namespace pw;
using namespace pw::platform::terminal;

// Presses and releases (the wheel is a press), in the SGR form: the xterm
// protocol's modes, as for the program.
constexpr std::string_view kMouseReportingOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseReportingOff = "\x1b[?1006l\x1b[?1000l";

// Whether the viewer fits a window: 80 columns, and rows enough for its
// title, a page and its key line (a window that does not tell its size is
// taken as it is).
bool ViewerFits(WindowSize size) {
  if (size.cols == 0 && size.rows == 0) return true;
  return size.cols >= platform::Screen::kCols && size.rows >= manual::Viewer::kMinRows;
}

void WritePlain() {
  const platform::LocaleText charset;
  for (const manual::ManualLine& line : manual::ManualLines()) {
    std::fputs((charset.FromUtf8(platform::Cp437ToUtf8(line.text)) + "\n").c_str(), stdout);
  }
}

int Check(platform::Dos& dos) {
  const auto lines = manual::ManualLines();
  const manual::ViewerColors colors = manual::HomeColors(dos);
  std::printf("manual: %zu lines, first \"%s\"\ncolours: %d on %d\n", lines.size(),
              lines.empty() ? "" : platform::Cp437ToUtf8(lines.front().text).c_str(), colors.fore,
              colors.back);
  return lines.empty() ? 1 : 0;
}

void View(const platform::Environment& environment, const manual::ViewerColors& colors) {
  Tty tty(STDIN_FILENO, STDOUT_FILENO);
  ExitStack modes(STDIN_FILENO, STDOUT_FILENO);
  ResizeWatch resize;
  platform::Screen screen;
  TerminalDisplay display(tty, screen);
  TerminalInput input(tty, resize, EscapeDelayFrom(environment.Get("ESCDELAY")));
  manual::Viewer viewer(manual::ManualLines(), colors, "Paperwren " PW_VERSION " Manual");
  const platform::LocaleText charset;
  const std::optional<TerminfoEntry> entry = ReadTerminalEntry(environment);
  const TerminalControls controls = ControlsOf(entry);
  input.UseCharset(charset);
  display.UseGlyphs(TerminalGlyphs(charset, controls.alternate));
  display.UseControls(controls);

  ArmRestore(modes, tty.in_fd());
  // The screen the viewer was handed stays as it is below the viewer's own:
  // the viewer draws on it, without a screen of its own, as on the PC. On
  // the way out it leaves the screen cleared in the terminal's own colours,
  // the cursor at the top left.
  modes.PushSequences({}, controls.sgr0 + controls.clear);
  modes.PushSettings(tty.Raw(), tty.original());
  const bool cursor_shown = CursorAlwaysShown(environment.Get("PWCURSOR"));
  display.ShowCursorAlways(cursor_shown);
  if (!cursor_shown && !controls.civis.empty() && !controls.cnorm.empty()) {
    modes.PushSequences(controls.civis, controls.cnorm);
  }
  // Every flush leaves the alternate set; this is for a flush cut short.
  if (!charset.utf8()) modes.PushSequences({}, controls.alternate.leave);
  // Drawn in the program's palette, with no erase the terminal would leave
  // in its own background.
  const bool linux_console = tty.LinuxConsole();
  const TerminalCapabilities terminal = LearnCapabilities(
      environment, entry, AskTerminal(input, !linux_console, charset.utf8()), linux_console);
  display.UseCapabilities(terminal);
  // Ctrl+C at the notice of a window too small leaves the viewer.
  bool leave = !EnsureWindowSize(tty, resize, ViewerFits, controls);
  if (WantsMouseDriver(environment.Get("PWMOUSE"), terminal.mouse)) {
    modes.PushSequences(kMouseReportingOn, kMouseReportingOff);
  }
  input.OnMouse([&](const MouseReport& report) {
    if (report.action == MouseReport::Action::kWheelUp) viewer.Wheel(-1);
    if (report.action == MouseReport::Action::kWheelDown) viewer.Wheel(1);
  });
  // The page as tall as the window, and the screen drawn whole for it.
  const auto show_whole = [&] {
    viewer.FitWindow(tty.Size().rows);
    viewer.Draw(screen);
    display.RepaintAll();  // a window larger than the screen is cleared around it
  };
  input.OnResize([&] {
    if (WaitForWindowSize(tty, resize, ViewerFits, controls)) {
      show_whole();
    } else {
      leave = true;
    }
  });

  if (!leave) show_whole();
  while (!viewer.left() && !leave) {
    input.Pump(std::nullopt);
    while (const auto key = input.TakeKey()) {
      viewer.Take(*key);
      if (viewer.left()) break;
    }
    viewer.Draw(screen);
    display.Flush();
  }
  RestoreTerminal();
  DisarmRestore();
}

constexpr std::string_view kUsage =
    "Usage: PWMAN.COM [--check]\n\n"
    "The manual viewer of paperwren, started by Help, Read manual. Without a\n"
    "terminal it writes the manual as plain text.\n\n"
    "  --check        print the manual's size, its first line and the colours\n"
    "  -h, --help     print this help\n"
    "  -V, --version  print the version\n";

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kCheck = "--check";
  const platform::CommandLineOption option =
      platform::FirstOption(std::span(argv, argc), {&kCheck, 1});
  if (const auto status = platform::AnswerOption(option, "PWMAN.COM", PW_VERSION, kUsage)) {
    return *status;
  }
  const platform::Environment environment = platform::ProcessEnvironment();
  platform::Dos dos(environment, platform::HostStartDirectory());

  if (argc > 1 && std::string_view(argv[1]) == kCheck) return Check(dos);
  if (!::isatty(STDOUT_FILENO)) {
    WritePlain();
    return 0;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::fputs("PWMAN.COM: standard input must be a terminal\n", stderr);
    return 2;
  }
  if (const auto unusable = UnusableTerminal(environment, "PWMAN.COM")) {
    std::fprintf(stderr, "%s\n", unusable->c_str());
    return 2;
  }
  View(environment, manual::HomeColors(dos));
  return 0;
}
