#pragma once
// The program's waits on the terminal. Whatever it waits for, the terminal's
// input is taken in meanwhile: typed keys go into the keyboard buffer, mouse
// reports reach the pointer (a shown pointer that moves is sent at once),
// a pending lone Esc becomes a key when its delay is over, and a window size
// change repaints the screen.
//
// A polling loop waits between its polls (an empty poll, the pause that
// opens a mouse status request). That wait ends as soon as a key or a mouse
// report comes; with nothing coming it lasts its length, so the loop does
// not spin. Once the loop has waited a while in a row with nothing coming,
// each pass does what the last one did and nothing on the screen can change
// any more (the pointer hidden for a redraw has been shown again by then):
// its waits last until input comes, and the idle program does not wake.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "platform/terminal/input/TerminalInput.h"

namespace pw::platform::terminal {

class InputWait {
 public:
  // How long a polling loop waits with nothing coming before its waits
  // last until input comes: a few of its passes, each with a status request.
  static constexpr std::chrono::milliseconds kQuietBeforeBlocking{250};

  // flush_screen sends what the program changed on the screen; the
  // session hands in the display's.
  InputWait(std::function<void()> flush_screen, TerminalInput& input)
      : flush_screen_(std::move(flush_screen)), input_(input) {}

  // Brings the terminal up to date with the screen.
  void FlushScreen() { flush_screen_(); }

  // Waits the whole length, whatever comes.
  void Hold(std::chrono::milliseconds length);
  // A polling loop's wait (see above). It ends at once when a key or mouse
  // report came since the loop's last wait, or when keys wait and the loop
  // took one since then: keys typed ahead are taken one a pass. A loop that
  // takes no keys (a mouse button is held) is not woken by keys waiting.
  void ForInput(std::chrono::milliseconds length);
  // Whether keys wait and the loop took one since its last wait: the loop
  // is working through keys typed ahead.
  bool TakingTypedAhead() const { return input_.HasKey() && input_.taken() != seen_taken_; }
  // Waits until a key is in the buffer.
  void ForKey();

 private:
  // Takes in what comes within wait (nothing: no limit) and sends what it
  // changed on the screen.
  void Pump(std::optional<std::chrono::milliseconds> wait);
  bool InputCame() const { return input_.arrivals() != seen_arrivals_; }
  // Everything that has come so far counts as seen by the loop.
  void Seen();

  std::function<void()> flush_screen_;
  TerminalInput& input_;
  std::uint64_t seen_arrivals_ = 0;
  std::uint64_t seen_taken_ = 0;
  // Time the loop has waited in a row with nothing coming.
  std::chrono::milliseconds quiet_{0};
};

}  // namespace pw::platform::terminal
