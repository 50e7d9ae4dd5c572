#include <string>

#include "menubar/MenuBar.h"

namespace pw {

// Below the bar a press stands for the number of its row counted from row 4,
// so a press on an entry row is that entry's digit; every other row gives a
// text that no key test accepts. On the title row a press on a label gives
// the title's letter: the character right after the nearest blank to the left.
std::string ClickToKey(const MenuBar& bar, int col, int row) {
  constexpr int kTitleRow = 2;
  const int screen_row = row + 1;
  const int screen_col = col + 1;
  if (screen_row != kTitleRow) return std::to_string(row - 3);

  const platform::Screen& screen = bar.pc.screen;
  if (screen.CharAt(kTitleRow, screen_col) == ' ') return "-2";
  int blank = screen_col;
  while (blank > 1 && screen.CharAt(kTitleRow, blank) != ' ') --blank;
  // Column 1 holds the frame: no blank to its left, so it acts as a blank.
  if (screen.CharAt(kTitleRow, blank) != ' ') return "-2";
  return std::string(1, static_cast<char>(screen.CharAt(kTitleRow, blank + 1)));
}

}  // namespace pw
