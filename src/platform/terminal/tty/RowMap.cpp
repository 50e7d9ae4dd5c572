/*
 * Numbers the shown rows from 1 upwards at construction; both lookups then read that one table, in
 * opposite directions.
 */
#include "platform/terminal/tty/RowMap.h"

namespace pw::platform::terminal {

RowMap::RowMap() : RowMap(std::array<bool, Screen::kRows>{}) {}

RowMap::RowMap(const std::array<bool, Screen::kRows>& left_out) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!left_out[row - 1]) window_row_[row - 1] = ++shown_;
  }
}

int RowMap::WindowRow(int screen_row) const {
  // Shows indexes the table unchecked, so screen_row must not exceed kRows.
  for (int row = screen_row; row >= 1; --row) {
    if (Shows(row)) return window_row_[row - 1];
  }
  return 1;
}

int RowMap::ScreenRow(int window_row) const {
  if (window_row >= 1 && window_row <= shown_) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      if (window_row_[row - 1] == window_row) return row;
    }
  }
  // With 22 of 25 rows shown, window row 23 gives 25 + 23 - 22 = 26.
  return Screen::kRows + window_row - shown_;
}

}  // namespace pw::platform::terminal
