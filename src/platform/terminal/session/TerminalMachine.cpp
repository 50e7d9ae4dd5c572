#include "platform/terminal/session/TerminalMachine.h"

#include <csignal>
#include <cstdlib>

#include "platform/host/LocaleText.h"
#include "platform/host/ProcessEnvironment.h"
#include "platform/terminal/input/AskTerminal.h"
#include "platform/terminal/input/MousePresence.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "platform/terminal/session/WindowSizeCheck.h"
#include "platform/terminal/tty/RestoreOnExit.h"

namespace pw::platform::terminal {
namespace {

// The mouse is the xterm protocol's, which an entry offers with kmous (the
// reports it sends) or XM (a switch of its own choosing): the program
// switches the reports it reads with that protocol's modes, the same for
// every terminal. Button-motion and any-motion tracking together (some
// terminals know only the first), reported in the SGR form, which a
// terminal that lacks it replaces with the normal form kmous names (the
// decoder reads both). XM is not sent: entries' XM switch 1000 without
// motion, 1005's coordinates or 1001's highlight tracking, which would
// have xterm wait for the program. Switching off also ends the plain
// press-and-release reporting a child (the manual viewer) may have left on.
constexpr std::string_view kMouseReportingOn = "\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseReportingOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// The modes up to and including the alternate screen stay on while a child
// program runs.
constexpr std::size_t kKeptForChildren = 1;

// Without a mouse driver the program's waiting loops poll only the keyboard,
// and a key ends a poll's wait at once: a long wait costs no latency and
// keeps the idle program from waking a hundred times a second. With a
// driver the loops also pause before each mouse status request, so the
// poll's own wait stays short.
constexpr std::chrono::milliseconds kPollWaitWithoutMouse{100};

// The user asked to leave rather than make a small window larger: the
// program ends as Ctrl+C ends one, giving the terminal back on the way.
[[noreturn]] void LeaveOnRequest() {
  std::raise(SIGINT);
  std::exit(128 + SIGINT);  // only if the signal was taken away
}

}  // namespace

TerminalMachine::TerminalMachine(int in_fd, int out_fd)
    : environment_(ProcessEnvironment()),
      entry_(ReadTerminalEntry(environment_)),
      controls_(ControlsOf(entry_)),
      start_(EnterHostStartDirectory()),
      tty_(in_fd, out_fd),
      modes_(in_fd, out_fd),
      display_(tty_, screen_),
      input_(tty_, resize_, EscapeDelayFrom(environment_.Get("ESCDELAY"))),
      capabilities_(TakeTerminal()),
      mouse_wanted_(WantsMouseDriver(environment_.Get("PWMOUSE"), capabilities_.mouse)),
      waits_([this] { display_.Flush(); }, input_),
      key_source_(input_, waits_,
                  mouse_wanted_ ? TerminalKeyboard::kShortPollWait : kPollWaitWithoutMouse),
      keyboard_(key_source_),
      pointer_([this] { input_.Pump(std::chrono::milliseconds(0)); }, display_.rows()),
      sound_(display_, waits_, tty_),
      dos_(environment_, start_.directory, start_.removed),
      printer_(MakeLpt1Printer(environment_)) {
  if (mouse_wanted_) mouse_driver_.emplace(pointer_, screen_);
  children_.emplace(display_, input_, pointer_, tty_, modes_, kKeptForChildren,
                    capabilities_.answers);
  platform_.emplace(Platform{screen_, keyboard_, sound_, dos_, *printer_, *children_,
                             mouse_driver_ ? &*mouse_driver_ : nullptr});

  screen_.SetBell([this] { display_.Bell(); });
  // A child's output that nothing could draw again stays on the alternate
  // screen through a stop, until the program has drawn its own screen whole.
  display_.OnOtherOutput([this](bool shown) { modes_.KeepOnStop(shown ? kKeptForChildren : 0); });
  input_.OnMouse([this](const MouseReport& report) {
    pointer_.Apply(report);
    if (mouse_driver_) mouse_driver_->Moved();
  });
  // After a size change or a continue the screen is drawn again in full. A
  // screen the window is too small for waits here, behind the notice, until
  // the window fits it; a child's output on the terminal is left as it is,
  // and the notice comes when the program draws its own screen again.
  const FitsWindow fits = [this](WindowSize size) { return display_.Fits(size); };
  display_.OnTooSmall([this, fits] {
    if (!WaitForWindowSize(tty_, resize_, fits, controls_)) LeaveOnRequest();
  });
  input_.OnResize([this] { display_.RepaintAll(); });
  if (!EnsureWindowSize(tty_, resize_, fits, controls_)) LeaveOnRequest();
  modes_.PushSequences({}, controls_.sgr0);
  children_->ReportingAbove(modes_.depth());
  if (mouse_wanted_) modes_.PushSequences(kMouseReportingOn, kMouseReportingOff);
  const LocaleText charset;
  input_.UseCharset(charset);
  display_.UseGlyphs(TerminalGlyphs(charset, controls_.alternate));
  // Every flush leaves the alternate set; this is for a flush cut short.
  if (!charset.utf8()) modes_.PushSequences({}, controls_.alternate.leave);
  display_.UseControls(controls_);
  display_.UseCapabilities(capabilities_);
  display_.StartBlank();
}

TerminalCapabilities TerminalMachine::TakeTerminal() {
  ArmRestore(modes_, tty_.in_fd());
  // An entry without the alternate screen has the program draw on the one
  // screen; the mode stays on the stack all the same, as the one kept for
  // children.
  modes_.PushSequences(controls_.smcup, controls_.rmcup);
  modes_.PushSettings(tty_.Raw(), tty_.original());
  // Shown always, the cursor stands on what is active for the eye to follow.
  const bool cursor_shown = CursorAlwaysShown(environment_.Get("PWCURSOR"));
  display_.ShowCursorAlways(cursor_shown);
  if (!cursor_shown && !controls_.civis.empty() && !controls_.cnorm.empty()) {
    modes_.PushSequences(controls_.civis, controls_.cnorm);
  }
  const bool linux_console = tty_.LinuxConsole();
  return LearnCapabilities(environment_, entry_,
                           AskTerminal(input_, !linux_console, LocaleText().utf8()), linux_console);
}

TerminalMachine::TerminalGivenBack::~TerminalGivenBack() {
  RestoreTerminal();
  DisarmRestore();
}

TerminalMachine::~TerminalMachine() { display_.Flush(); }

}  // namespace pw::platform::terminal
