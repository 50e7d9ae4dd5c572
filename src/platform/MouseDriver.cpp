#include "platform/MouseDriver.h"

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
      if (PointerShown()) ShowPointerAt(col_, row_);
      break;
    case 2:  // hide
      --show_counter_;
      source_.ForgetClicks();
      screen_.SetPointer(std::nullopt);
      break;
    case 3: {  // position and buttons
      const MouseSample sample = source_.Sample();
      col_ = std::clamp(sample.col, 0, Screen::kCols - 1);
      row_ = std::clamp(sample.row, 0, Screen::kRows - 1);
      registers.bx = sample.buttons & 7;
      registers.cx = static_cast<std::uint16_t>(col_ * 8);
      registers.dx = static_cast<std::uint16_t>(row_ * 8);
      if (PointerShown()) ShowPointerAt(col_, row_);
      break;
    }
    default:
      break;  // functions this driver does not offer leave the registers alone
  }
}

void MouseDriver::ShowPointerAt(int col, int row) {
  screen_.SetPointer(CellPosition{row + 1, col + 1});
}

}  // namespace pw::platform
