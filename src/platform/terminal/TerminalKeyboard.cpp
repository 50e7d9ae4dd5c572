/*
 * Takes keys from the terminal's input, flushing the display before any wait.
 */
#include "platform/terminal/TerminalKeyboard.h"

namespace pw::platform::terminal {
std::optional<Key> TerminalKeyboard::TakeKey() {
  display_.Flush();
  if (!input_.HasKey()) input_.Pump(poll_wait_);
  return input_.TakeKey();
}

Key TerminalKeyboard::WaitKey() {
  display_.Flush();
  while (!input_.HasKey()) input_.Pump(std::nullopt);
  // The loop ends only once a key is buffered.
  return *input_.TakeKey();
}

void TerminalKeyboard::DiscardTyped() { input_.DiscardKeys(); }

}  // namespace pw::platform::terminal
