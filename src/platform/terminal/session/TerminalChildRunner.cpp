#include "platform/terminal/session/TerminalChildRunner.h"

#include "platform/terminal/tty/RestoreOnExit.h"

namespace pw::platform::terminal {
namespace {

// Some terminals never answer the cursor position request.
constexpr std::chrono::milliseconds kCursorReportTimeout{200};
// Back to the alternate screen, for a child (a full-screen editor run from
// the DOS shell) that switched to the normal screen on its way out. Unlike
// the switch at start-up this one keeps the alternate screen as it is, so a
// child's output still shows, and is nothing when the screen is already on.
constexpr std::string_view kBackToAlternateScreen = "\x1b[?1047h";

// The terminal is the child's while this lives; it comes back on every way
// out, a child that could not be started included.
class TerminalLent {
 public:
  TerminalLent(ExitStack& modes, std::size_t kept_depth, TerminalDisplay& display)
      : modes_(modes), kept_depth_(kept_depth), display_(display) {
    modes_.LeaveTo(kept_depth_);
    display_.SetCurrentColours();
    SetChildRunning(true);
  }
  ~TerminalLent() {
    SetChildRunning(false);
    modes_.ReenterFrom(kept_depth_);
    display_.ForgetTerminal();
  }
  TerminalLent(const TerminalLent&) = delete;
  TerminalLent& operator=(const TerminalLent&) = delete;

 private:
  ExitStack& modes_;
  std::size_t kept_depth_;
  TerminalDisplay& display_;
};

}  // namespace

int TerminalChildRunner::Run(const ChildSpec& child) {
  // Mouse reports already sent belong to the program, not to the child.
  input_.Pump(std::chrono::milliseconds(0));
  display_.FlushForChild();
  // The resize signal goes to the terminal's foreground, which a
  // job-control shell takes for itself: a change while it ran is found here.
  const WindowSize size_before = tty_.Size();
  int status = 0;
  {
    TerminalLent lent(modes_, kept_depth_, display_);
    const pid_t pid = StartChild(child, tty_.in_fd(), tty_.out_fd(), tty_.out_fd());
    status = WaitForChild(pid);
  }
  tty_.Write(kBackToAlternateScreen);
  LearnCursor();
  if (tty_.Size() != size_before) input_.Resized();
  return status;
}

void TerminalChildRunner::LearnCursor() {
  // The DEC form of the request first: its answer "CSI ? row ; col R"
  // cannot be taken for a function key with modifiers. Terminals that do
  // not know it (tmux among them) are asked in the plain form, whose answer
  // is taken as such only during that short wait.
  tty_.Write("\x1b[?6n");
  auto report = input_.AwaitCursorReport(kCursorReportTimeout);
  if (!report) {
    tty_.Write("\x1b[6n");
    report = input_.AwaitCursorReport(kCursorReportTimeout, true);
  }
  if (report) display_.screen().Locate(report->row, report->col);
}

}  // namespace pw::platform::terminal
