#include "platform/terminal/TerminalKeyboard.h"

namespace pw::platform::terminal {
namespace {

// A poll that finds no key waits this long on the terminal, so a program
// polling in a loop sleeps instead of spinning.
constexpr std::chrono::milliseconds kPollWait{8};

}  // namespace

std::optional<Key> TerminalKeyboard::TakeKey() {
  display_.Flush();
  if (!input_.HasKey()) input_.Pump(kPollWait);
  return input_.TakeKey();
}

Key TerminalKeyboard::WaitKey() {
  display_.Flush();
  while (!input_.HasKey()) input_.Pump(std::nullopt);
  return *input_.TakeKey();
}

void TerminalKeyboard::DiscardTyped() { input_.DiscardKeys(); }

}  // namespace pw::platform::terminal
