#include "platform/terminal/input/TerminalKeyboard.h"

namespace pw::platform::terminal {
std::optional<Key> TerminalKeyboard::TakeKey() {
  display_.Flush();
  if (!input_.HasKey()) waits_.ForInput(poll_wait_);
  return input_.TakeKey();
}

Key TerminalKeyboard::WaitKey() {
  display_.Flush();
  waits_.ForKey();
  return *input_.TakeKey();
}

void TerminalKeyboard::DiscardTyped() { input_.DiscardKeys(); }

}  // namespace pw::platform::terminal
