/*
 * Sends the rendered screen to the terminal, gathering bells and cell changes in pending_ so that
 * each flush makes at most one write.
 */
#include "platform/terminal/TerminalDisplay.h"

namespace pw::platform::terminal {

void TerminalDisplay::Flush(CursorPlacement placement) {
  pending_ += renderer_.Render(screen_, placement);
  // Recorded even when nothing is written, because FlushForPause relies on it.
  sent_pointer_ = screen_.Pointer();
  if (pending_.empty()) return;
  tty_.Write(pending_);
  pending_.clear();
}

void TerminalDisplay::FlushForPause() {
  if (screen_.Pointer() || !sent_pointer_) {
    Flush();
    return;
  }
  const CellPosition kept = *sent_pointer_;
  screen_.SetPointer(kept);
  // This flush records the kept position again, so a further pause still draws the pointer there.
  Flush();
  // Hidden again: its cell counts as changed for the next flush.
  screen_.SetPointer(std::nullopt);
}

void TerminalDisplay::StartBlank() {
  renderer_.StartBlank();
  Flush();
}

void TerminalDisplay::RepaintAll() {
  renderer_.RepaintAll(screen_);
  Flush();
}

}  // namespace pw::platform::terminal
