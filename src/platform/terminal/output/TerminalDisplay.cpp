#include "platform/terminal/output/TerminalDisplay.h"

namespace pw::platform::terminal {

void TerminalDisplay::Flush(CursorPlacement placement) {
  const std::optional<CellPosition> kept =
      pausing_ && !screen_.Pointer() ? sent_pointer_ : std::nullopt;
  if (kept) screen_.SetPointer(kept);
  pending_ += renderer_.Render(screen_, placement);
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

void TerminalDisplay::SetCurrentColours() {
  tty_.Write(renderer_.ColourSequence(Attribute(screen_.Foreground(), screen_.Background())));
}

void TerminalDisplay::FlushForChild() {
  renderer_.LeaveStartBlankUnsent(screen_);
  Flush(CursorPlacement::kAtScreenCursor);
}

void TerminalDisplay::RepaintAll() {
  renderer_.RepaintAll(screen_);
  Flush();
}

}  // namespace pw::platform::terminal
