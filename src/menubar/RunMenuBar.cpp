/*
 * Runs the menu bar as a loop that turns clicks and key presses into one kind of key string and
 * acts on it. The screen is drawn once, after which SwitchToMenu and MoveToEntry redraw only what
 * changes. Both end in ShowTitleAndHelp, which restores the normal colours. The loop ends only
 * with Esc, Enter or the digit of an entry, each of which sets choice.
 */
#include "menubar/RunMenuBar.h"

#include <string>

#include "menubar/MenuBar.h"
#include "platform/machine/Keyboard.h"
#include "platform/runtime/UpperCase.h"
#include "ui/Mouse.h"

namespace pw {

namespace {

constexpr char kEsc = 27;
constexpr char kEnter = 13;

// Opens menu, always on its first entry, also when it is the one open.
void SwitchToMenu(MenuBar& bar, int menu) {
  MenuBarState& state = bar.state;
  state.PreviousMenu = state.CurrentMenu;
  state.CurrentMenu = static_cast<std::int16_t>(menu);
  // Both are set before DrawPullDown, because it ends in MoveHighlight, which first rewrites
  // HighlightedEntry; an old 7 would land outside a box of 3 entries.
  state.NextEntry = 1;
  state.HighlightedEntry = 1;
  DrawPullDown(bar);
  ShowTitleAndHelp(bar);
}

// The entry may be one step out of range, as MoveHighlight wraps it. PreviousMenu is set to the
// open menu so that ShowTitleAndHelp repaints the right title.
void MoveToEntry(MenuBar& bar, int entry) {
  MenuBarState& state = bar.state;
  state.PreviousMenu = state.CurrentMenu;
  state.NextEntry = static_cast<std::int16_t>(entry);
  MoveHighlight(bar);
  ShowTitleAndHelp(bar);
}

}  // namespace

void RunMenuBar(platform::Platform& pc, std::int16_t& choice, const MenuTable& menu_table,
                std::int16_t fore_color, std::int16_t back_color, const std::string& key_help_line,
                std::int16_t menu_start, std::int16_t entry_start, const std::string& mouse_found,
                std::string& button) {
  MenuBar bar{pc, menu_table, fore_color, back_color, key_help_line, mouse_found};
  MenuBarState& state = bar.state;
  DrawMenuScreen(bar);
  state.NextEntry = entry_start != 0 ? entry_start : 1;
  state.HighlightedEntry = 1;
  state.CurrentMenu = menu_start;
  // Menu 0 and column 2 belong together: ShowTitleAndHelp first rewrites that title where it
  // already stands.
  state.PreviousMenu = 0;
  state.TitleColumn = 2;
  // With these values the first DrawPullDown erases just six cells on rows 4 and 5, which hold the
  // background pattern anyway.
  state.BoxColumn = 2;
  state.EntryWidth = 0;
  state.EntryCount = 0;
  state.SearchPos = 0;
  DrawPullDown(bar);
  ShowTitleAndHelp(bar);

  // The pointer cell as the last status request saw it.
  std::int16_t mouse_col = 0;
  std::int16_t mouse_row = 0;
  const bool use_mouse = platform::UpperCase(mouse_found) == "YES";
  bool held_from_before = use_mouse && HeldFromBefore(pc, platform::UpperCase(button), mouse_found);
  for (;;) {
    std::string key;
    if (use_mouse) {
      MouseStatus(pc, mouse_col, mouse_row, button, mouse_found);
      const bool down = platform::UpperCase(button) == "DOWN";
      if (!down) held_from_before = false;
      if (down && !held_from_before) key = ClickToKey(bar, mouse_col, mouse_row);
    }
    // While a button is held the keyboard waits.
    if (platform::UpperCase(button) != "DOWN") key = pc.keyboard.Poll();
    if (key.empty()) continue;

    if (key.size() >= 2) {
      const auto code = static_cast<std::uint8_t>(key.back());
      if (code == platform::scan::kRight) {
        SwitchToMenu(bar, state.CurrentMenu == state.LastMenu ? 0 : state.CurrentMenu + 1);
        // This is the 0-based index, so the next hot-key search begins at the open title itself.
        // It is read after SwitchToMenu has changed CurrentMenu.
        state.SearchPos = state.CurrentMenu;
      } else if (code == platform::scan::kLeft) {
        SwitchToMenu(bar, state.CurrentMenu == 0 ? state.LastMenu : state.CurrentMenu - 1);
        state.SearchPos = state.CurrentMenu;
      } else if (code == platform::scan::kDown) {
        MoveToEntry(bar, state.NextEntry + 1);
      } else if (code == platform::scan::kUp) {
        MoveToEntry(bar, state.NextEntry - 1);
      }
      // Other scan codes are dropped here, so they cannot reach the character tests below.
      continue;
    }

    const char ch = platform::UpperCase(key)[0];
    if (ch == kEsc) {
      choice = -1;
      return;
    }
    if (ch == kEnter) {
      // Entry 4 of the menu with index 2 gives 24. In a menu without entries HighlightedEntry
      // stays 1.
      choice = static_cast<std::int16_t>(10 * state.CurrentMenu + state.HighlightedEntry);
      return;
    }
    // A digit above EntryCount falls through to the hot-key search.
    if (ch >= '1' && ch <= '9' && ch - '0' <= state.EntryCount) {
      state.NextEntry = static_cast<std::int16_t>(ch - '0');
      // This call updates HighlightedEntry, from which choice is then computed.
      MoveHighlight(bar);
      choice = static_cast<std::int16_t>(10 * state.CurrentMenu + state.HighlightedEntry);
      return;
    }
    if (const int position = FindHotKey(state, ch); position != 0) {
      SwitchToMenu(bar, position - 1);
      // The position is 1-based, so the next search starts just after this title and finds another
      // one with the same letter first.
      state.SearchPos = static_cast<std::int16_t>(position);
    }
  }
}

}  // namespace pw
