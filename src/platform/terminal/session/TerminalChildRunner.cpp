#include "platform/terminal/session/TerminalChildRunner.h"

#include "platform/terminal/input/AskTerminal.h"
#include "platform/terminal/tty/RestoreOnExit.h"

namespace pw::platform::terminal {
namespace {

// How long the release of the button that started a child is awaited while
// the terminal reports it still held: a deliberate click is often held for
// most of a second, and some terminals send the release well after it.
constexpr std::chrono::milliseconds kReleaseWait{3000};
// Reports on their way when mouse reporting goes off come within this
// quiet time; at most this many rounds of them are read. Only a mouse used
// within the last moment can have reports on their way.
constexpr std::chrono::milliseconds kLateReportQuiet{30};
constexpr int kMaxLateReportRounds = 10;
constexpr std::chrono::milliseconds kMouseInUse{1000};

// The terminal is the child's while this lives; it comes back on every way
// out, a child that could not be started included.
class TerminalLent {
 public:
  TerminalLent(ExitStack& modes, std::size_t kept_depth, TerminalDisplay& display)
      : modes_(modes), kept_depth_(kept_depth), display_(display) {
    modes_.LeaveTo(kept_depth_);
    display_.ForgetTerminal();
    display_.SetCurrentColors();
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

void TerminalChildRunner::AwaitRelease() {
  const auto until = std::chrono::steady_clock::now() + kReleaseWait;
  input_.Pump(std::chrono::milliseconds(0));
  while (pointer_.ButtonHeld()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    input_.Pump(left);
  }
}

void TerminalChildRunner::DropLateReports() {
  // Without mouse reporting no report is on its way.
  if (modes_.depth() <= reporting_depth_) return;
  modes_.LeaveTo(reporting_depth_);
  const auto last_report = input_.last_mouse_report();
  if (!last_report || std::chrono::steady_clock::now() - *last_report > kMouseInUse) return;
  // What the terminal sent before it took reporting off comes before its
  // answer to a question asked after that: no quiet time needs waiting.
  if (answers_ && input_.Ask(kPrimaryAttributesQuestion, kAnswerTimeout)) return;
  for (int round = 0; round < kMaxLateReportRounds && tty_.Wait(kLateReportQuiet).input; ++round) {
    input_.Pump(std::chrono::milliseconds(0));
  }
}

int TerminalChildRunner::Run(const ChildSpec& child) {
  // Mouse reports already sent belong to the program, not to the child.
  // Before the flush that shows the child's screen: keys typed before it
  // are the program's, as they always were, and those typed after are the
  // child's.
  AwaitRelease();
  DropLateReports();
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
  LearnCursor();
  if (tty_.Size() != size_before) input_.Resized();
  return status;
}

void TerminalChildRunner::LearnCursor() {
  if (!answers_) return;
  const auto answers = input_.Ask(kCursorQuestion, kAnswerTimeout);
  const auto report = answers ? CursorIn(*answers) : std::nullopt;
  // Beside the child's output each row stands on the window row of its
  // number (see Renderer::rows): the terminal's row is the screen's.
  if (report) display_.screen().Locate(report->row, report->col);
}

}  // namespace pw::platform::terminal
