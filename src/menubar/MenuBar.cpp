/*
 * Titles stand side by side from column 2, so widths of 6 and 8 put the third in column 16.
 */
#include "menubar/MenuBar.h"

namespace pw {

int TitleColumnOf(const MenuBar& bar, int menu) {
  int column = 2;
  for (int before = 0; before < menu; ++before) {
    column += static_cast<int>(bar.MenuTable[before][0].size());
  }
  return column;
}

std::string ShownEntry(const MenuBar& bar, int entry) {
  return bar.MenuTable[bar.state.CurrentMenu][entry].substr(0, kMaxEntryWidth);
}

}  // namespace pw
