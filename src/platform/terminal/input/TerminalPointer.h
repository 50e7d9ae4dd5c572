#pragma once
// The mouse as the terminal reports it, sampled by the mouse driver. A press
// whose release comes before the next sample still counts once, at the cell
// where it was pressed, so a quick click between two status requests is not
// lost. Hiding the pointer forgets such clicks, so that one made while no
// pointer is shown does not act on a later screen. Outside the 80x25 cells
// of a larger window a press is no press: the pointer shows at the nearest
// cell, and a button held there reads up, so that nothing beside the screen
// acts on what is on it. The rows reported are the window's: the map of
// the screen's rows on the window tells which screen row each one shows.

#include <cstdint>
#include <functional>

#include "platform/machine/MouseDriver.h"
#include "platform/terminal/input/InputDecoder.h"
#include "platform/terminal/tty/RowMap.h"

namespace pw::platform::terminal {

class TerminalPointer : public PointerSource {
 public:
  // read_input takes in whatever the terminal has sent so far; rows is the
  // map the screen is drawn by.
  TerminalPointer(std::function<void()> read_input, const RowMap& rows)
      : read_input_(std::move(read_input)), rows_(rows) {}

  void Apply(const MouseReport& report);
  MouseSample Sample() override;
  MouseSample Peek() const override { return {col_, row_, OnScreen() ? held_ : std::uint16_t{0}}; }
  bool ButtonHeld() const { return held_ != 0; }
  // Reads what the terminal has sent, then drops the clicks not yet sampled.
  void ForgetClicks() override;
  int TakeReleases() override;

 private:
  bool OnScreen() const;

  std::function<void()> read_input_;
  const RowMap& rows_;
  int col_ = MouseSample{}.col;
  int row_ = MouseSample{}.row;
  std::uint16_t held_ = 0;
  // Buttons released since the last sample without having been sampled held,
  // and where the first of them was pressed.
  std::uint16_t clicked_ = 0;
  std::uint16_t pressed_unsampled_ = 0;
  int click_col_ = 0;
  int click_row_ = 0;
  int releases_ = 0;  // of the left or right button
};

}  // namespace pw::platform::terminal
