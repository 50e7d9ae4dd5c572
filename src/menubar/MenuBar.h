#pragma once
// The working parts of one RunMenuBar call: what it was given, its working
// record, and the steps that draw the menu screen.

#include <cstdint>
#include <string>

#include "platform/machine/Platform.h"
#include "record/ShellState.h"

namespace pw {

// The working record of one call; every call starts it afresh.
struct MenuBarState {
  std::string HotKeys;  // the upper-cased letter of each title, in menu order
  std::int16_t LastMenu = 0;
  std::int16_t CurrentMenu = 0;
  std::int16_t PreviousMenu = 0;  // title shown highlighted before ShowTitleAndHelp
  std::int16_t TitleColumn = 0;
  std::int16_t PreviousTitleColumn = 0;
  std::int16_t EntryCount = 0;  // of the open menu
  // The pull-down on screen: entry numbers in BoxColumn, left border one
  // column left of it; with EntryCount, the rectangle the next pull-down
  // erases.
  std::int16_t EntryWidth = 0;
  std::int16_t BoxColumn = 0;
  std::int16_t HighlightedEntry = 0;
  std::int16_t NextEntry = 0;  // before MoveHighlight brings it into range
  std::int16_t SearchPos = 0;  // 1-based position in HotKeys of the last hot-key match
};

// One call of the menu bar: the machine, the inputs, the working record.
struct MenuBar {
  platform::Platform& pc;
  const pw::MenuTable& MenuTable;
  std::int16_t ForeColor;
  std::int16_t BackColor;
  const std::string& KeyHelpLine;
  const std::string& MouseFound;
  MenuBarState state{};
};

// The longest entry text a pull-down shows: with its number and frame it
// then spans the full 80 columns. Longer entries are cut to this length.
inline constexpr int kMaxEntryWidth = 74;

// Paints the whole screen; sets HotKeys and LastMenu.
void DrawMenuScreen(MenuBar& bar);
// Erases the pull-down on screen, draws that of CurrentMenu with its tab,
// then MoveHighlight.
void DrawPullDown(MenuBar& bar);
// Brings NextEntry into range (wrapping) and moves the entry highlight;
// the cursor goes with it.
void MoveHighlight(MenuBar& bar);
// Highlights the title of CurrentMenu and writes its help line on row 25;
// then PlaceCursor.
void ShowTitleAndHelp(MenuBar& bar);
// The key a press at the pointer cell (0-based) stands for.
std::string ClickToKey(const MenuBar& bar, int col, int row);
// The 1-based position in HotKeys of key, searched from after SearchPos and
// then from the start; 0 when no title begins with it.
int FindHotKey(const MenuBarState& state, char key);

// Puts the cursor where the eye is: on the number of the highlighted entry,
// or on the open title's letter in a menu without entries.
void PlaceCursor(MenuBar& bar);

// The column of a menu's title on row 2.
int TitleColumnOf(const MenuBar& bar, int menu);
// Entry text as the pull-down shows it.
std::string ShownEntry(const MenuBar& bar, int entry);

}  // namespace pw
