/*
 * Folds mouse reports into button masks and a release count. Sample, TakeReleases and ForgetClicks
 * read pending input first. Sample uses up the clicks and TakeReleases the count, while Peek
 * changes nothing.
 */
#include "platform/terminal/input/TerminalPointer.h"

#include "platform/machine/Screen.h"

namespace pw::platform::terminal {

bool TerminalPointer::OnScreen() const {
  return col_ >= 0 && col_ < Screen::kCols && row_ >= 0 && row_ < Screen::kRows;
}

void TerminalPointer::Apply(const MouseReport& report) {
  col_ = report.col;
  // The map counts rows from 1, reports and the pointer from 0.
  row_ = rows_.ScreenRow(report.row + 1) - 1;
  switch (report.action) {
    case MouseReport::Action::kPress:
      if (!OnScreen()) break;
      if (pressed_unsampled_ == 0 && clicked_ == 0) {
        click_col_ = col_;
        click_row_ = row_;
      }
      held_ |= report.button;
      pressed_unsampled_ |= report.button;
      break;
    case MouseReport::Action::kRelease: {
      // A release that does not name its button releases them all.
      const std::uint16_t released = report.button != 0 ? report.button : held_;
      // Button 1 pressed and released between samples leaves held_ 0 and clicked_ 1, so the next
      // sample still shows 1 and the one after it 0.
      clicked_ |= released & pressed_unsampled_;
      // A press off the screen never entered held_, so its release is not counted; two buttons let
      // go in one report count once.
      if (released & held_ & 3) ++releases_;
      held_ &= static_cast<std::uint16_t>(~released);
      break;
    }
    case MouseReport::Action::kMotion:
    case MouseReport::Action::kWheelUp:  // the PC driver knows no wheel
    case MouseReport::Action::kWheelDown:
      break;
  }
}

MouseSample TerminalPointer::Sample() {
  read_input_();
  MouseSample sample = Peek();
  if (clicked_ != 0)
    sample = {click_col_, click_row_, static_cast<std::uint16_t>(held_ | clicked_)};
  clicked_ = 0;
  pressed_unsampled_ = 0;
  return sample;
}

int TerminalPointer::TakeReleases() {
  read_input_();
  const int releases = releases_;
  releases_ = 0;
  return releases;
}

void TerminalPointer::ForgetClicks() {
  read_input_();
  clicked_ = 0;
  pressed_unsampled_ = 0;
}

}  // namespace pw::platform::terminal
