#pragma once
// The keyboard buffer of the terminal. Every request first brings the
// screen up to date, since the program asks for a key when it turns to the
// user.

#include "platform/Keyboard.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/TerminalInput.h"

namespace pw::platform::terminal {

class TerminalKeyboard : public KeySource {
 public:
  TerminalKeyboard(TerminalDisplay& display, TerminalInput& input) : display_(display), input_(input) {}

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;
  void DiscardTyped() override;

 private:
  TerminalDisplay& display_;
  TerminalInput& input_;
};

}  // namespace pw::platform::terminal
