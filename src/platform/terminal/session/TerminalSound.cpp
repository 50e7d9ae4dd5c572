#include "platform/terminal/session/TerminalSound.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cmath>

namespace pw::platform::terminal {
namespace {

// The clock that the PC's tone generator divides.
constexpr long kToneClockHz = 1193180;

}  // namespace

TerminalSound::TerminalSound(TerminalDisplay& display, InputWait& waits, const Tty& tty)
    : display_(display), waits_(waits), tty_(tty) {
  // Switching the tone off succeeds only on a virtual console that lets us
  // drive its tone generator.
  console_tone_ = ::ioctl(tty_.out_fd(), KIOCSOUND, 0) == 0;
}

void TerminalSound::Tone(int frequency, double ticks) {
  const auto length =
      std::chrono::milliseconds(std::lround(std::max(ticks, 0.0) * 1000 / kTicksPerSecond));
  if (console_tone_ && frequency >= 20 && frequency <= 32767) {
    display_.Flush();
    ::ioctl(tty_.out_fd(), KIOCSOUND, kToneClockHz / frequency);
    waits_.Hold(length);
    ::ioctl(tty_.out_fd(), KIOCSOUND, 0);
    return;
  }
  display_.Bell();
  Rest(length);
}

void TerminalSound::Rest(std::chrono::milliseconds length) {
  display_.FlushForPause();
  waits_.Hold(length);
  display_.EndPause();
}

void TerminalSound::PacingRest(std::chrono::milliseconds length) {
  // A loop working through keys typed ahead does not pause, and the screen
  // is sent once they are done.
  if (waits_.TakingTypedAhead()) {
    waits_.ForInput(length);
    return;
  }
  display_.FlushForPause();
  waits_.ForInput(length);
  display_.EndPause();
}

}  // namespace pw::platform::terminal
