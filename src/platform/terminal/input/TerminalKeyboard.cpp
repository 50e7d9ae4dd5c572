/*
 * Hands out buffered keys, pumping the input without waiting when the buffer is empty, before any
 * flush or wait.
 */
#include "platform/terminal/input/TerminalKeyboard.h"

namespace pw::platform::terminal {

bool TerminalKeyboard::KeyTypedAhead() {
  if (!input_.HasKey()) input_.Pump(std::chrono::milliseconds(0));
  return input_.HasKey();
}

std::optional<Key> TerminalKeyboard::TakeKey() {
  if (!KeyTypedAhead()) {
    waits_.FlushScreen();
    waits_.ForInput(poll_wait_);
  }
  return input_.TakeKey();
}

Key TerminalKeyboard::WaitKey() {
  if (!KeyTypedAhead()) waits_.FlushScreen();
  waits_.ForKey();
  // The dereference relies on ForKey returning only once a key waits.
  return *input_.TakeKey();
}

void TerminalKeyboard::DiscardTyped() { input_.DiscardKeys(); }

}  // namespace pw::platform::terminal
