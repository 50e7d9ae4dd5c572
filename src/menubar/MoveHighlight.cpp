/*
 * Moves the highlight inside the open pull-down by rewriting just two entries, then lets
 * PlaceCursor follow. It relies on BoxColumn and EntryCount as DrawPullDown set them.
 */
#include <string>

#include "menubar/MenuBar.h"

namespace pw {

void MoveHighlight(MenuBar& bar) {
  MenuBarState& state = bar.state;
  if (state.EntryCount == 0) return;
  // With 5 entries, 6 becomes 1 and 0 becomes 5.
  if (state.NextEntry > state.EntryCount) state.NextEntry = 1;
  if (state.NextEntry < 1) state.NextEntry = state.EntryCount;

  platform::Screen& screen = bar.pc.screen;
  const auto numbered = [&](int entry) {
    return std::to_string(entry) + ". " + ShownEntry(bar, entry);
  };
  screen.SetColors(bar.ForeColor, bar.BackColor);
  // The old entry is written first, so that when both are the same entry the highlighted text is
  // the one that stays.
  screen.Locate(state.HighlightedEntry + 4, state.BoxColumn);
  screen.Write(numbered(state.HighlightedEntry));
  // The highlight colours stay set; ShowTitleAndHelp sets the normal ones.
  screen.SetColors(15, bar.ForeColor);
  screen.Locate(state.NextEntry + 4, state.BoxColumn);
  screen.Write(numbered(state.NextEntry));
  state.HighlightedEntry = state.NextEntry;
  PlaceCursor(bar);
}

void PlaceCursor(MenuBar& bar) {
  const MenuBarState& state = bar.state;
  if (state.EntryCount == 0) {
    bar.pc.screen.Locate(2, state.TitleColumn + 1);
  } else {
    bar.pc.screen.Locate(state.HighlightedEntry + 4, state.BoxColumn);
  }
}

}  // namespace pw
