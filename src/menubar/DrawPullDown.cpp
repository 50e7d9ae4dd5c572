/*
 * Replaces the pull-down on screen with that of CurrentMenu. The old rectangle is erased first,
 * using the EntryCount, BoxColumn and EntryWidth left by the call before, and only then are these
 * fields overwritten. MoveHighlight finishes the work, so callers set NextEntry and
 * HighlightedEntry beforehand.
 */
#include <algorithm>
#include <string>

#include "menubar/MenuBar.h"

namespace pw {

namespace {

constexpr int kMaxEntries = 9;

// A negative count would turn into a huge length in the string constructor, hence the lower bound
// of 0.
std::string Line(int count) { return std::string(std::max(count, 0), '\xCD'); }
std::string Blanks(int count) { return std::string(std::max(count, 0), ' '); }

}  // namespace

void DrawPullDown(MenuBar& bar) {
  platform::Screen& screen = bar.pc.screen;
  MenuBarState& state = bar.state;

  screen.SetColors(bar.ForeColor, bar.BackColor);
  // Entry n stands on row n + 4, so the borders are on rows 4 and EntryCount + 5.
  for (int row = 4; row <= state.EntryCount + 5; ++row) {
    screen.Locate(row, state.BoxColumn - 1);
    screen.Write(std::string(state.EntryWidth + 6, '\xB0'));
  }

  const auto& menu = bar.MenuTable[state.CurrentMenu];
  int width = 0;
  int count = 0;
  // The index stops at 9 because slot 10 of a menu holds its help line.
  while (count < kMaxEntries && !menu[count + 1].empty()) {
    ++count;
    width = std::max(width, static_cast<int>(ShownEntry(bar, count).size()));
  }
  state.EntryCount = static_cast<std::int16_t>(count);
  if (count == 0) return;

  const int title_column = TitleColumnOf(bar, state.CurrentMenu);
  const std::string& title = menu[0];
  const int title_length = static_cast<int>(title.find_last_not_of(' ') + 1);

  // Normally the left border stands 6 columns left of the title; a pull-down
  // that would pass column 80 moves left until its right border is there.
  int box_column = title_column + width > 78 ? 76 - width : title_column - 5;
  // A title in column 2 would give -3; column 2 leaves room for the left border in column 1.
  box_column = std::max(box_column, 2);
  state.BoxColumn = static_cast<std::int16_t>(box_column);
  state.EntryWidth = static_cast<std::int16_t>(width);
  const int right = box_column + width + 4;
  const int left = box_column - 1;

  // The tab: an opening in rows 3 and 4 under the title.
  screen.Locate(3, 1);
  // Rewriting the whole row closes the opening under the title that was open before.
  screen.Write("\xC8" + Line(78) + "\xBC");
  screen.Locate(3, title_column);
  screen.Write("\xBB" + Blanks(title_length - 1) + "\xC9");
  screen.Locate(4, left);
  // With the title in column 20, 4 characters long, and left at 14, the line fills columns 15 to
  // 19 and the opening's corners stand in columns 20 and 24.
  screen.Write("\xC9" + Line(title_column - 1 - left) + "\xBC" + Blanks(title_length - 1) + "\xC8" +
               Line(right - 1 - (title_column + title_length)) + "\xBB");

  for (int entry = 1; entry <= count; ++entry) {
    const std::string text = std::to_string(entry) + ". " + ShownEntry(bar, entry);
    screen.Locate(entry + 4, left);
    screen.Write("\xBA" + text + std::string(right - 1 - left - text.size(), ' ') + "\xBA");
  }
  screen.Locate(count + 5, left);
  screen.Write("\xC8" + Line(right - 1 - left) + "\xBC");

  MoveHighlight(bar);
}

}  // namespace pw
