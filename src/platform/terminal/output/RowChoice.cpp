/*
 * Tests the map in use against the screen first and gathers spare rows afresh only when that
 * fails. It keeps no state, so rows stay put only if the caller passes its present map.
 */
#include "platform/terminal/output/RowChoice.h"

namespace pw::platform::terminal {
namespace {

// Whether a row may be left out: it carries nothing and nothing there is
// active.
bool Spare(const Screen& screen, int row) {
  if (row == 1 || row == Screen::kRows || row == screen.CursorRow()) return false;
  const Cell& first = screen.At(row, 1);
  for (int col = 2; col <= Screen::kCols; ++col) {
    if (screen.At(row, col) != first) return false;
  }
  return true;
}

}  // namespace

std::optional<RowMap> ChooseRows(const Screen& screen, int window_rows, const RowMap& current) {
  if (window_rows <= 0 || window_rows >= Screen::kRows) return RowMap();
  const int lacking = Screen::kRows - window_rows;
  // A map made for another window height leaves out the wrong number of rows.
  if (current.shown() == window_rows) {
    bool still_spare = true;
    for (int row = 1; row <= Screen::kRows && still_spare; ++row) {
      still_spare = current.Shows(row) || Spare(screen, row);
    }
    if (still_spare) return current;
  }
  std::array<bool, Screen::kRows> left_out{};
  int taken = 0;
  // With 23 window rows lacking is 2: if rows 24, 20 and 9 are spare, 24 and 20 go.
  for (int row = Screen::kRows; row >= 1 && taken < lacking; --row) {
    if (Spare(screen, row)) {
      left_out[row - 1] = true;
      ++taken;
    }
  }
  if (taken < lacking) return std::nullopt;
  return RowMap(left_out);
}

}  // namespace pw::platform::terminal
