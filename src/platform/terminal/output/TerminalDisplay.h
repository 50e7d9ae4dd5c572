#pragma once
// The screen on the terminal: output is collected and sent in one write at
// each flush. The keyboard, the sound and the child hand-over flush whenever
// the program turns to the user, and the waits after each batch of input
// they take in, so that a pointer moved meanwhile shows at once.

#include <functional>
#include <optional>
#include <string>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

// Whether PWCURSOR asks for the cursor to show wherever the program puts it
// ("show", in any case); otherwise it shows only while a line is typed.
bool CursorAlwaysShown(const std::optional<std::string>& pwcursor);

class TerminalDisplay {
 public:
  TerminalDisplay(const Tty& tty, Screen& screen) : tty_(tty), screen_(screen) {}

  // Sends the screen. A screen too large for the window is not sent: the
  // handler told with OnTooSmall waits until the window fits it, and the
  // screen is sent whole then.
  void Flush();
  // The flush that begins a pause. Until EndPause a pointer hidden since the
  // last flush stays drawn where it was, also through a repaint: the program
  // hides the pointer while it redraws and shows it again after the pause,
  // and sending both would only flicker. The first flush after the pause
  // sends whatever the pointer is then.
  void FlushForPause();
  void EndPause() { pausing_ = false; }
  // A bell rung by the program; it sounds at the next flush.
  void Bell() { pending_ += bell_; }
  // Clears the terminal and sends every cell now.
  void RepaintAll();
  void UseCapabilities(const TerminalCapabilities& capabilities) {
    renderer_.UseCapabilities(capabilities);
  }
  void UsePalette(Palette palette) { renderer_.UsePalette(palette); }
  // The controls the terminal is sent (xterm's until told otherwise).
  void UseControls(const TerminalControls& controls) {
    renderer_.UseControls(controls);
    bell_ = controls.bel;
  }
  void UseGlyphs(TerminalGlyphs glyphs) { renderer_.UseGlyphs(std::move(glyphs)); }
  void ShowCursorAlways(bool always) { renderer_.ShowCursorAlways(always); }
  // Puts the screen's current colours in force on the terminal now, for a
  // child program's plain output, as text written on the PC's screen takes
  // the colours it is written in. Only a terminal lent out is so set: the
  // renderer forgets the terminal when it comes back.
  void SetCurrentColors();
  // Clears the terminal to the screen's starting blanks at the next flush.
  void StartBlank();
  // The flush before another program takes the terminal: a start blank
  // that nothing would show is left unsent (see
  // Renderer::LeaveStartBlankUnsent).
  void FlushForChild();
  // Another program has the terminal, or has written to it: its output
  // stays until the program has drawn over all of it (see Renderer).
  void ForgetTerminal();
  // The terminal has been cleared: nothing of another program's output is
  // left to keep.
  void OtherOutputGone();
  // Told true when another program's output comes to stand on the terminal
  // and false once the program has drawn its own screen whole again.
  void OnOtherOutput(std::function<void(bool shown)> told) { on_other_output_ = std::move(told); }
  // Whether the screen as it stands fits a window of this size (see
  // Renderer::Fits).
  bool Fits(WindowSize size) const { return renderer_.Fits(screen_, size.rows, size.cols); }
  // The wait for a window that fits the screen, run by a flush that finds
  // the window too small; the screen goes whole after it.
  void OnTooSmall(std::function<void()> wait_for_fit) { wait_for_fit_ = std::move(wait_for_fit); }
  // Which window row shows each row of the screen.
  const RowMap& rows() const { return renderer_.rows(); }
  Screen& screen() { return screen_; }

 private:
  // One render of the screen, written to the terminal.
  void Send();

  const Tty& tty_;
  Screen& screen_;
  Renderer renderer_;
  std::string pending_;
  std::string bell_ = "\a";
  bool pausing_ = false;
  std::optional<CellPosition> sent_pointer_;  // as of the last flush
  std::function<void(bool)> on_other_output_;
  std::function<void()> wait_for_fit_;
};

}  // namespace pw::platform::terminal
