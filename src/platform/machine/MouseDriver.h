#pragma once
// The mouse driver behind interrupt 33h, functions 0-3, with the PC driver's
// text pointer: a show counter that shows never raise above "visible" and a
// pointer cell drawn with its attribute inverted on the Screen.
//
//   AX=0 reset:  AX=-1 (driver present), BX=number of buttons; pointer hidden
//   AX=1 show:   counter+1, at most 0; visible while the counter is 0
//   AX=2 hide:   counter-1
//   AX=3 status: BX=buttons (bit 0 left, 1 right, 2 middle),
//                CX=x, DX=y in virtual pixels, 8 per cell
//   AX=6 releases: BX=how often the left or right button was let go since
//                the last such request; AX=buttons now, CX, DX as for AX=3

#include <cstdint>

#include "platform/machine/Interrupts.h"
#include "platform/machine/Screen.h"

namespace pw::platform {

// Where the pointer is and which buttons are held, as a backend knows it.
// A mouse not moved yet stands in the middle of the screen, where a freshly
// reset PC driver puts its pointer.
struct MouseSample {
  int col = 40;  // 0-based text cell
  int row = 12;
  std::uint16_t buttons = 0;
};

class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // The state for one status request (function 3).
  virtual MouseSample Sample() = 0;
  // Where the pointer is now, without taking a sample (clicks not yet
  // sampled stay for the next): the driver draws its pointer there.
  virtual MouseSample Peek() const = 0;
  // The pointer is being hidden: a click that no status request has seen by
  // now was made where the program shows no pointer and must not count later.
  virtual void ForgetClicks() {}
  // How often the left or right button was let go since the last call.
  virtual int TakeReleases() = 0;
};

class MouseDriver : public InterruptHandler {
 public:
  MouseDriver(PointerSource& source, Screen& screen) : source_(source), screen_(screen) {}
  void Interrupt(RegisterBlock& registers) override;
  bool PointerShown() const { return show_counter_ == 0; }
  // The mouse has moved. Like the PC's driver, which moves its pointer on
  // its own whatever the program is doing, the shown pointer follows it
  // between requests; the backend calls this as mouse reports arrive.
  void Moved();

 private:
  // Draws the pointer where the mouse is now.
  void DrawPointer();

  PointerSource& source_;
  Screen& screen_;
  int show_counter_ = -1;
};

}  // namespace pw::platform
