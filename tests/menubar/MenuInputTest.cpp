// Keys and mouse presses in the menu bar, and the choice they give.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/MenuBarCall.h"
#include "support/ScreenExpect.h"

namespace pw::test {
namespace {

constexpr std::uint8_t kHighlight = Attr(15, 7);

struct KeyCase {
  const char* keys;
  int entry_start;
  std::optional<int> choice;  // nothing: still waiting when the keys ran out
};

TEST(MenuKeys, ChoiceForEachKeySequence) {
  const KeyCase cases[] = {
      {"\r", 1, 1},
      {"\r", 0, 1},  // EntryStart 0 counts as 1
      {"<Esc>", 1, -1},
      {"<Right><Right><Down><Down><Esc>", 1, -1},
      {"<Right><Right><Right><Right><Right><Right><Right>\r", 1, 1},
      {"<Left>\r", 1, 61},
      {"<Up>\r", 1, 7},
      {"<Down><Down><Down><Down><Down><Down>\r", 1, 7},
      {"<Down><Down><Down><Down><Down><Down><Down>\r", 1, 1},
      {"<Right><Up>\r", 1, 17},
      {"3", 1, 3},
      {"<Right><Right><Right>3", 1, 33},
      {"8", 1, std::nullopt},
      {"9", 1, std::nullopt},
      {"0", 1, std::nullopt},
      {"890<Down>\r", 1, 2},
      {"p\r", 1, 11},
      {"P\r", 1, 11},
      {"p<Down><Down>p\r", 1, 11},  // a menu opens on entry 1, also when it is open
      {"xzq!\r", 1, 1},             // letters that begin no title
      {"<F1><F10><Home><End><PgDn><Del>\r", 1, 1},
      {"h7", 1, 67},
      {"\r", 9, 1},   // past the last entry wraps to the first
      {"\r", -1, 7},  // before the first wraps to the last
      {"", 1, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string("keys \"") + c.keys + "\", EntryStart " +
                 std::to_string(c.entry_start));
    MenuBarCall call;
    Keys(call.machine(), c.keys);
    EXPECT_EQ(call.Run(0, c.entry_start), c.choice);
  }
}

// After Left or Right the search starts at the open menu's letter, and a
// letter shared by several titles visits them in turn.
TEST(MenuKeys, SharedHotKeyVisitsItsMenusInTurn) {
  MenuBarCall call;
  auto& table = call.program.state.MenuTable;
  table[2][0] = " P)ages  ";  // Printer and Pages both answer to P
  struct Case {
    const char* keys;
    int choice;
  };
  const Case cases[] = {
      {"p1", 11}, {"pp1", 21}, {"ppp1", 11}, {"<Right>p1", 11}, {"<Right><Right>p1", 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Keys(call.machine(), c.keys);
    EXPECT_EQ(call.Run(), c.choice);
  }
}

// A digit chooses at once with its entry shown highlighted, and leaves the
// highlight colours current; Enter and Esc leave the normal ones.
TEST(MenuKeys, ColorsLeftCurrentOnReturn) {
  {
    MenuBarCall call;
    call.machine().Type("3");
    ASSERT_EQ(call.Run(), 3);
    EXPECT_EQ(call.screen().At(7, 2).attr, kHighlight);
    EXPECT_EQ(call.screen().At(5, 2).attr, Attr(7, 0));
    EXPECT_EQ(call.screen().Foreground(), 15);
    EXPECT_EQ(call.screen().Background(), 7);
  }
  for (const char* keys : {"\r", "\x1b"}) {
    MenuBarCall call;
    call.machine().Type(keys);
    ASSERT_TRUE(call.Run().has_value());
    EXPECT_EQ(call.screen().Foreground(), 7);
    EXPECT_EQ(call.screen().Background(), 0);
  }
}

// A menu without entries shows no pull-down; Enter chooses its entry 1, and
// digits and Up and Down do nothing.
TEST(MenuKeys, MenuWithoutEntries) {
  MenuBarCall call;
  call.program.state.MenuTable[2][1].clear();
  Keys(call.machine(), "d1<Down><Up>\r");
  EXPECT_EQ(call.Run(), 21);
  for (int row = 4; row <= 14; ++row) {
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(call.screen().CharAt(row, col), 0xB0) << row << "," << col;
  }
}

// Mouse presses: the pointer cells are 0-based, so screen row 7 is row 6.
TEST(MenuMouse, PressOnAnEntryRowChoosesItAtAnyColumn) {
  for (int col : {0, 40, 79}) {
    for (int menu : {0, 1}) {
      SCOPED_TRACE("column " + std::to_string(col) + ", menu " + std::to_string(menu));
      MenuBarCall call(true);
      call.machine().Click(col, 6);
      EXPECT_EQ(call.Run(menu), 10 * menu + 3);
      EXPECT_EQ(call.screen().At(7, menu == 0 ? 2 : 5).attr, kHighlight);
    }
  }
}

TEST(MenuMouse, PressesOutsideEntriesAndTitlesDoNothing) {
  // Screen rows 1, 3, 4 and 13-25, and on the title row the blanks between
  // titles, the frame in column 1 and the frame in column 80.
  std::vector<std::pair<int, int>> cells = {{5, 0}, {5, 2},  {5, 3},  {0, 1}, {8, 1},
                                            {9, 1}, {19, 1}, {64, 1}, {79, 1}};
  for (int row = 12; row <= 24; ++row) cells.push_back({5, row});
  for (const auto& [col, row] : cells) {
    SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
    MenuBarCall call(true);
    call.machine().Click(col, row).Type("\r");
    EXPECT_EQ(call.Run(), 1);
  }
}

TEST(MenuMouse, PressOnAnyCharacterOfATitleLabelOpensIt) {
  // " P)rinter  " starts at column 10: its label is in columns 11-18.
  for (int col = 11; col <= 18; ++col) {
    SCOPED_TRACE("column " + std::to_string(col));
    MenuBarCall call(true);
    call.machine().Click(col - 1, 1).Type("\r");
    EXPECT_EQ(call.Run(), 11);
  }
  MenuBarCall call(true);
  call.machine().Click(58, 1).Type("\r");  // the ')' of " H)elp  "
  EXPECT_EQ(call.Run(), 61);
}

TEST(MenuMouse, KeysWaitWhileAButtonIsHeld) {
  {
    // Held over nothing, then over entry 2: the 3 typed meanwhile is not read.
    MenuBarCall call(true);
    call.machine().Mouse(10, 0, 1).Type("3").Mouse(10, 5, 1);
    EXPECT_EQ(call.Run(), 2);
  }
  {
    // Released: now the key is read.
    MenuBarCall call(true);
    call.machine().Mouse(10, 0, 1).Type("3").Mouse(10, 0, 0);
    EXPECT_EQ(call.Run(), 3);
  }
}

TEST(MenuMouse, DraggingDownFromATitleChoosesTheFirstEntryRowSeen) {
  struct Case {
    int first_entry_row;  // 0-based pointer row where the drag is first seen below the bar
    int choice;
  };
  for (const Case& c : {Case{4, 11}, Case{6, 13}}) {
    MenuBarCall call(true);
    call.machine()
        .Mouse(12, 1, 1)
        .Mouse(12, 2, 1)
        .Mouse(12, 3, 1)
        .Mouse(12, c.first_entry_row, 1)
        .Mouse(12, c.first_entry_row + 1, 1);
    EXPECT_EQ(call.Run(), c.choice);
  }
}

// One click, one choice: a button still held from the press that ran the
// last command (the button state "DOWN" passed in) chooses nothing until a
// status request has seen it up.
TEST(MenuMouse, ButtonHeldFromTheLastCommandActsOnlyOnceLetGo) {
  struct Case {
    const char* name;
    std::string button;
    std::function<void(platform::headless::HeadlessMachine&)> script;
    int choice;
  };
  const Case cases[] = {
      {"held on entry 3, let go, entry 2 clicked", "DOWN",
       [](auto& m) { m.Mouse(10, 6, 1).Mouse(10, 6, 1).Mouse(10, 6, 0).Click(10, 5); }, 2},
      {"held on a title, then Enter", "DOWN",
       [](auto& m) { m.Mouse(12, 1, 1).Mouse(12, 1, 0).Type("\r"); }, 1},
      {"a fresh press after a key's command", "UP", [](auto& m) { m.Mouse(10, 6, 1); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBarCall call(true);
    call.button = c.button;
    c.script(call.machine());
    EXPECT_EQ(call.Run(), c.choice);
  }
}

TEST(MenuMouse, ChoiceByAPressLeavesTheButtonDown) {
  MenuBarCall call(true);
  call.machine().Mouse(10, 6, 1);
  EXPECT_EQ(call.Run(), 3);
  EXPECT_EQ(call.button, "DOWN");
  MenuBarCall typed(true);
  typed.machine().Type("\r").Mouse(0, 0, 0);
  EXPECT_EQ(typed.Run(), 1);
  EXPECT_NE(typed.button, "DOWN");
}

// Held on a title, the press repeats: the menu opens again on entry 1.
TEST(MenuMouse, HoldingOnATitleReopensItsMenu) {
  MenuBarCall call(true);
  // Each Down is read after a status request that saw the button up.
  call.machine().Mouse(12, 1, 1).Mouse(12, 1, 0).Press(platform::scan::kDown);
  call.machine().Mouse(12, 1, 0).Press(platform::scan::kDown).Mouse(12, 1, 0);
  call.machine().Mouse(12, 1, 1).Mouse(12, 1, 0).Type("\r");
  EXPECT_EQ(call.Run(), 11);
}

}  // namespace
}  // namespace pw::test
