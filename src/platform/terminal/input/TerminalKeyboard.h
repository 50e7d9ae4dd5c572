#pragma once
// The keyboard buffer of the terminal. A request that finds no key waiting
// first brings the screen up to date, since the program asks for a key when
// it turns to the user. Keys typed ahead are taken before the screen is
// sent, each acting in turn, so that a burst of them sends only what their
// end leaves changed.

#include <chrono>

#include "platform/machine/Keyboard.h"
#include "platform/terminal/input/InputWait.h"
#include "platform/terminal/input/TerminalInput.h"

namespace pw::platform::terminal {

class TerminalKeyboard : public KeySource {
 public:
  // A poll that finds no key waits for input up to `poll_wait` (see
  // InputWait::ForInput), so a program polling in a loop sleeps instead of
  // spinning; a key ends the wait at once.
  static constexpr std::chrono::milliseconds kShortPollWait{8};
  TerminalKeyboard(TerminalInput& input, InputWait& waits,
                   std::chrono::milliseconds poll_wait = kShortPollWait)
      : input_(input), waits_(waits), poll_wait_(poll_wait) {}

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;
  void DiscardTyped() override;

 private:
  // Whether a key waits, input that has come meanwhile taken in.
  bool KeyTypedAhead();

  TerminalInput& input_;
  InputWait& waits_;
  std::chrono::milliseconds poll_wait_;
};

}  // namespace pw::platform::terminal
