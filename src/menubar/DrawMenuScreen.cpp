/*
 * Paints the whole 25-row screen and derives the two values that later steps rely on: HotKeys, one
 * letter for each title, and LastMenu, the index of the last title. The patterned background goes
 * down first, and the help row, the title panel and rows 1 to 3 are then written over it, so the
 * order of the steps matters. No pull-down is drawn here; RunMenuBar calls DrawPullDown
 * afterwards.
 */
#include <string>
#include <string_view>

#include "menubar/MenuBar.h"
#include "platform/runtime/UpperCase.h"

namespace pw {

namespace {

// The column nearest to (80 - length) / 2, a half going to the even
// neighbour.
int CentredColumn(std::string_view text) {
  const int room = 80 - static_cast<int>(text.size());
  int column = room / 2;
  // The 29-character panel line leaves 51 columns: 51 / 2 gives 25, which is odd, so the column
  // becomes 26.
  if (room % 2 != 0 && column % 2 != 0) ++column;
  return column;
}

constexpr std::string_view kPanelLines[] = {
    "Paperwren, Version 4.0",
    "The Premium Document Cruncher",
    "Made by the Paperwren developers",
};

}  // namespace

void DrawMenuScreen(MenuBar& bar) {
  platform::Screen& screen = bar.pc.screen;
  MenuBarState& state = bar.state;
  const int highlight_fore = 15;

  screen.SetColors(bar.ForeColor, bar.BackColor);
  for (int row = 1; row <= 25; ++row) {
    screen.Locate(row, 1);
    screen.Write(std::string(80, '\xB0'));
  }
  screen.Locate(25, 1);
  screen.SetColors(highlight_fore, bar.ForeColor);
  // ShowTitleAndHelp may leave column 80 of this row unwritten, so the row gets its highlight
  // background here.
  screen.Write(std::string(80, ' '));
  screen.SetColors(bar.ForeColor, bar.BackColor);

  // The title panel.
  screen.Locate(15, 10);
  screen.Write("\xC9" + std::string(58, '\xCD') + "\xBB");
  for (int row = 16; row <= 18; ++row) {
    screen.Locate(row, 10);
    screen.Write("\xBA" + std::string(58, ' ') + "\xBA");
  }
  screen.Locate(19, 10);
  screen.Write("\xC8" + std::string(58, '\xCD') + "\xBC");
  for (int line = 0; line < 3; ++line) {
    screen.Locate(16 + line, CentredColumn(kPanelLines[line]));
    screen.Write(kPanelLines[line]);
  }

  state.HotKeys.clear();
  int menu = 0;
  // The size test comes first, so a table without an empty closing title is not read past its end.
  for (; menu < static_cast<int>(bar.MenuTable.size()) && !bar.MenuTable[menu][0].empty(); ++menu) {
    const std::string& title = bar.MenuTable[menu][0];
    const auto letter = title.find_first_not_of(' ');
    // A title of blanks only still adds a space, which keeps positions in HotKeys in step with
    // menu indexes.
    state.HotKeys +=
        letter == std::string::npos ? ' ' : platform::UpperCase(title.substr(letter, 1))[0];
  }
  state.LastMenu = static_cast<std::int16_t>(menu - 1);

  // Row 1: the top border with the key help line centred in it.
  const int room = 78 - static_cast<int>(bar.KeyHelpLine.size());
  // A help line of 31 characters leaves 47: 23 border characters on each side and one extra on the
  // right make 78.
  const std::string side(room > 0 ? room / 2 : 0, '\xCD');
  screen.SetColors(bar.ForeColor, bar.BackColor);
  screen.Locate(1, 1);
  screen.Write("\xC9" + side + bar.KeyHelpLine + (room % 2 != 0 ? "\xCD" : "") + side + "\xBB");

  // Row 2: the titles.
  screen.Locate(2, 1);
  screen.Write("\xBA" + std::string(78, ' ') + "\xBA");
  screen.Locate(2, 2);
  for (int title = 0; title <= state.LastMenu; ++title) screen.Write(bar.MenuTable[title][0]);

  // Row 3: the bottom border, opened later under the open title.
  screen.Locate(3, 1);
  screen.Write("\xC8" + std::string(78, '\xCD') + "\xBC");
}

}  // namespace pw
