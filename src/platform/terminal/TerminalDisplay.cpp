#include "platform/terminal/TerminalDisplay.h"

namespace pw::platform::terminal {

void TerminalDisplay::Flush(CursorPlacement placement) {
  pending_ += renderer_.Render(screen_, placement);
  if (pending_.empty()) return;
  tty_.Write(pending_);
  pending_.clear();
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
