/*
 * Moves the title highlight on row 2 from PreviousMenu to CurrentMenu and shows the help line of
 * the new menu. Callers set both indexes first; the column of the old title is carried over in
 * TitleColumn.
 */
#include <algorithm>
#include <string>

#include "menubar/MenuBar.h"
#include "ui/Mouse.h"

namespace pw {

void ShowTitleAndHelp(MenuBar& bar) {
  platform::Screen& screen = bar.pc.screen;
  MenuBarState& state = bar.state;
  // The old column is saved before TitleColumn is overwritten, since the old title is repainted
  // there.
  state.PreviousTitleColumn = state.TitleColumn;
  state.TitleColumn = static_cast<std::int16_t>(TitleColumnOf(bar, state.CurrentMenu));

  screen.SetColors(bar.ForeColor, bar.BackColor);
  screen.Locate(2, state.PreviousTitleColumn);
  screen.Write(bar.MenuTable[state.PreviousMenu][0]);
  if (bar.MouseFound == "YES") MouseHide(bar.pc);

  const std::string& title = bar.MenuTable[state.CurrentMenu][0];
  screen.SetColors(15, bar.ForeColor);
  screen.Locate(2, state.TitleColumn);
  // Trailing blanks are cut to a single one, so the highlight does not run on to the next title.
  screen.Write(title.substr(0, title.find_last_not_of(' ') + 1) + " ");

  // Centred on row 25; an odd-length line leaves column 80 as it was.
  const std::string& help = bar.MenuTable[state.CurrentMenu][10];
  const std::string side(std::max(0, (80 - static_cast<int>(help.size())) / 2), ' ');
  screen.Locate(25, 1);
  screen.Write(side + help + side);
  screen.SetColors(bar.ForeColor, bar.BackColor);
  PlaceCursor(bar);
}

}  // namespace pw
