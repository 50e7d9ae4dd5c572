#include "platform/machine/MouseDriver.h"

#include <algorithm>

namespace pw::platform {

void MouseDriver::Interrupt(RegisterBlock& registers) {
  switch (registers.ax) {
    case 0:  // reset: present, three buttons, pointer hidden
      registers.ax = 0xFFFF;
      registers.bx = 3;
      show_counter_ = -1;
      screen_.SetPointer(std::nullopt);
      break;
    case 1:  // show: shows never raise the counter above visible
      show_counter_ = std::min(show_counter_ + 1, 0);
      if (PointerShown()) DrawPointer();
      break;
    case 2:  // hide
      --show_counter_;
      source_.ForgetClicks();
      screen_.SetPointer(std::nullopt);
      break;
    case 3: {  // position and buttons
      const MouseSample sample = source_.Sample();
      registers.bx = sample.buttons & 7;
      registers.cx = static_cast<std::uint16_t>(std::clamp(sample.col, 0, Screen::kCols - 1) * 8);
      registers.dx = static_cast<std::uint16_t>(std::clamp(sample.row, 0, Screen::kRows - 1) * 8);
      if (PointerShown()) DrawPointer();
      break;
    }
    case 6: {  // releases of the left or right button
      const int releases = source_.TakeReleases();
      const MouseSample now = source_.Peek();
      registers.ax = now.buttons & 7;
      registers.bx = static_cast<std::uint16_t>(std::min(releases, 0x7FFF));
      registers.cx = static_cast<std::uint16_t>(std::clamp(now.col, 0, Screen::kCols - 1) * 8);
      registers.dx = static_cast<std::uint16_t>(std::clamp(now.row, 0, Screen::kRows - 1) * 8);
      break;
    }
    default:
      break;  // functions this driver does not offer leave the registers alone
  }
}

void MouseDriver::Moved() {
  if (PointerShown()) DrawPointer();
}

void MouseDriver::DrawPointer() {
  // A sample may name the cell of a quick click already left; the pointer
  // stands where the mouse is.
  const MouseSample now = source_.Peek();
  screen_.SetPointer(CellPosition{std::clamp(now.row, 0, Screen::kRows - 1) + 1,
                                  std::clamp(now.col, 0, Screen::kCols - 1) + 1});
}

}  // namespace pw::platform
