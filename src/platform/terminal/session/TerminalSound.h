#pragma once
// Sound on the terminal: a real tone of the asked pitch on the Linux virtual
// console, where the console's tone generator can be driven; the terminal
// bell elsewhere. Tones and rests take their full time, pacing rests end on
// input (see InputWait); the screen is sent before each, and the
// terminal's input is taken in while they last.

#include "platform/machine/Sound.h"
#include "platform/terminal/input/InputWait.h"
#include "platform/terminal/output/TerminalDisplay.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

class TerminalSound : public Sound {
 public:
  TerminalSound(TerminalDisplay& display, InputWait& waits, const Tty& tty);

  void Tone(int frequency, double ticks) override;
  void Rest(std::chrono::milliseconds length) override;
  void PacingRest(std::chrono::milliseconds length) override;

 private:
  TerminalDisplay& display_;
  InputWait& waits_;
  const Tty& tty_;
  bool console_tone_ = false;
};

}  // namespace pw::platform::terminal
