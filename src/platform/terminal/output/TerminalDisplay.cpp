/*
 * Gathers bytes in pending_, adds what the renderer finds changed, and hands them to the terminal
 * in one write. The other calls mostly set renderer state, such as the window size, for a later
 * send to act on.
 */
#include "platform/terminal/output/TerminalDisplay.h"

#include "platform/runtime/UpperCase.h"

namespace pw::platform::terminal {

bool CursorAlwaysShown(const std::optional<std::string>& pwcursor) {
  return pwcursor && UpperCase(*pwcursor) == "SHOW";
}

void TerminalDisplay::Flush() {
  Send();
  // Without a handler the loop ends at once and the screen stays unsent; with one, the size is
  // read anew after each wait.
  while (renderer_.too_small() && wait_for_fit_) {
    wait_for_fit_();
    const WindowSize window = tty_.Size();
    renderer_.UseWindowSize(window.rows, window.cols);
    Send();
  }
}

void TerminalDisplay::Send() {
  const std::optional<CellPosition> kept =
      pausing_ && !screen_.Pointer() ? sent_pointer_ : std::nullopt;
  if (kept) screen_.SetPointer(kept);
  // Render itself can end the other output, so the state before it shows whether to tell the
  // handler.
  const bool other_output = renderer_.ShowsOtherOutput();
  pending_ += renderer_.Render(screen_);
  if (other_output && !renderer_.ShowsOtherOutput() && on_other_output_) on_other_output_(false);
  // Taken before the pointer is hidden again, so that a second flush in the same pause still finds
  // it.
  sent_pointer_ = screen_.Pointer();
  // Hidden again: its cell counts as changed for the next flush.
  if (kept) screen_.SetPointer(std::nullopt);
  if (pending_.empty()) return;
  tty_.Write(pending_);
  pending_.clear();
}

void TerminalDisplay::FlushForPause() {
  pausing_ = true;
  Flush();
}

void TerminalDisplay::SetCurrentColors() {
  tty_.Write(renderer_.ColorSequence(Attribute(screen_.Foreground(), screen_.Background())));
}

void TerminalDisplay::FlushForChild() {
  // Must come before Flush, whose render would send the blank.
  renderer_.LeaveStartBlankUnsent(screen_);
  Flush();
}

void TerminalDisplay::ForgetTerminal() {
  renderer_.ForgetTerminal();
  if (on_other_output_) on_other_output_(true);
}

void TerminalDisplay::OtherOutputGone() {
  // Keeps the handler from being told false twice.
  if (!renderer_.ShowsOtherOutput()) return;
  renderer_.OtherOutputGone();
  if (on_other_output_) on_other_output_(false);
}

void TerminalDisplay::StartBlank() {
  const WindowSize window = tty_.Size();
  renderer_.UseWindowSize(window.rows, window.cols);
  renderer_.StartBlank();
}

void TerminalDisplay::RepaintAll() {
  const WindowSize window = tty_.Size();
  renderer_.UseWindowSize(window.rows, window.cols);
  renderer_.RepaintAll(screen_);
  Flush();
}

}  // namespace pw::platform::terminal
