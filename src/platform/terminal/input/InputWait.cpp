/*
 * Waits by looping over Pump(), which reads input and then flushes the screen; ForInput and ForKey
 * finish with Seen(), whose saved counters let the next ForInput recognise new input.
 */
#include "platform/terminal/input/InputWait.h"

namespace pw::platform::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// What is left until `until`, rounded up so that a wait never ends early.
std::chrono::milliseconds Left(Clock::time_point until) {
  return std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
}

}  // namespace

void InputWait::Pump(std::optional<std::chrono::milliseconds> wait) {
  input_.Pump(wait);
  flush_screen_();
}

void InputWait::Seen() {
  seen_arrivals_ = input_.arrivals();
  seen_taken_ = input_.taken();
}

// Seen() is not called here, so input arriving during the hold still ends the next ForInput at
// once.
void InputWait::Hold(std::chrono::milliseconds length) {
  const auto until = Clock::now() + length;
  for (auto left = Left(until); left.count() > 0; left = Left(until)) Pump(left);
}

void InputWait::ForInput(std::chrono::milliseconds length) {
  const bool typed_ahead = TakingTypedAhead();
  if (!InputCame() && !typed_ahead) {
    // With waits of 100 ms, three empty ones bring quiet_ to 300, so the fourth has no time limit.
    const bool idle = quiet_ >= kQuietBeforeBlocking;
    const auto until = Clock::now() + length;
    while (!InputCame()) {
      if (idle) {
        // A resize can end this Pump without a key or mouse report, hence the loop.
        Pump(std::nullopt);
        continue;
      }
      const auto left = Left(until);
      if (left.count() <= 0) break;
      Pump(left);
    }
  }
  quiet_ = InputCame() || typed_ahead ? std::chrono::milliseconds(0) : quiet_ + length;
  Seen();
}

void InputWait::ForKey() {
  while (!input_.HasKey()) Pump(std::nullopt);
  quiet_ = std::chrono::milliseconds(0);
  Seen();
}

}  // namespace pw::platform::terminal
