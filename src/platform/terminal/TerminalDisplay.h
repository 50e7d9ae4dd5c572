#pragma once
// The screen on the terminal: output is collected and sent in one write at
// each flush, which the keyboard, the sound and the child hand-over call
// whenever the program turns to the user.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Screen.h"
#include "platform/terminal/Renderer.h"
#include "platform/terminal/Tty.h"

namespace pw::platform::terminal {

class TerminalDisplay {
 public:
  TerminalDisplay(const Tty& tty, Screen& screen) : tty_(tty), screen_(screen) {}

  void Flush(CursorPlacement placement = CursorPlacement::kAsScreen);
  // The flush that begins a pause. Until EndPause a pointer hidden since the
  // last flush stays drawn where it was, also through a repaint: the program
  // hides the pointer while it redraws and shows it again after the pause,
  // and sending both would only flicker. The first flush after the pause
  // sends whatever the pointer is then.
  void FlushForPause();
  void EndPause() { pausing_ = false; }
  // A bell rung by the program; it sounds at the next flush.
  void Bell() { pending_ += '\a'; }
  // Clears the terminal and sends every cell now; drawing goes on again
  // after Cover.
  void RepaintAll();
  // Shows text in place of the screen (a window grown too small) and draws
  // nothing more until RepaintAll.
  void Cover(std::string_view text);
  void UseRepeat(bool repeat) { renderer_.UseRepeat(repeat); }
  // Clears the terminal now to the screen's starting blanks.
  void StartBlank();
  // Another program has written to the terminal (see Renderer).
  void ForgetTerminal() { renderer_.ForgetTerminal(); }
  Screen& screen() { return screen_; }

 private:
  const Tty& tty_;
  Screen& screen_;
  Renderer renderer_;
  std::string pending_;
  bool covered_ = false;
  bool pausing_ = false;
  std::optional<CellPosition> sent_pointer_;  // as of the last flush
};

}  // namespace pw::platform::terminal
