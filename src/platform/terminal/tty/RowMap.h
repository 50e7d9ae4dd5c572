#pragma once
// Which window row shows each row of the 80x25 screen. A window of 25 rows
// or more shows every row on the row of its number; a shorter one leaves
// some rows out and shows the others one below the other, in their order.
// The output side draws by the map, and the input side reads it backwards,
// so that the mouse acts on the row the user sees.

#include <array>

#include "platform/machine/Screen.h"

namespace pw::platform::terminal {

class RowMap {
 public:
  // Every row on the row of its number.
  RowMap();
  // The screen less the rows marked (index 0 for row 1).
  explicit RowMap(const std::array<bool, Screen::kRows>& left_out);

  bool Shows(int screen_row) const { return window_row_[screen_row - 1] != 0; }
  // The window row of a row shown; for a row left out, that of the nearest
  // row shown above it (row 1 when none is).
  int WindowRow(int screen_row) const;
  // The screen row a window row shows; past the last row shown, the rows
  // below the screen (26, 27, ...).
  int ScreenRow(int window_row) const;
  // How many rows are shown.
  int shown() const { return shown_; }

  bool operator==(const RowMap&) const = default;

 private:
  std::array<int, Screen::kRows> window_row_{};  // 0 for a row left out
  int shown_ = 0;
};

}  // namespace pw::platform::terminal
