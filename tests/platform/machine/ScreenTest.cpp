/*
 * Writes to a fresh Screen and reads back its cells, cursor, scroll count and changes to pin down
 * wrapping, scrolling, control codes, colours and the pointer. Cursor and cell positions are
 * 1-based, row first. Much of it turns on column 80, where a written character leaves a wrap
 * pending that the next output settles.
 */
#include <gtest/gtest.h>

#include "platform/headless/ScreenDump.h"
#include "platform/machine/Screen.h"
#include "support/ScreenExpect.h"

namespace pw::platform {
namespace {

using test::Attr;
using test::ScreenShows;

// The 80th character leaves the cursor on row 3 with the wrap pending, so the line end moves it to
// row 4 and not on to row 5.
TEST(Screen, RowOfEightyFollowedByLineEndLeavesNoEmptyRow) {
  Screen screen;
  screen.Locate(3, 1);
  screen.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(screen.CursorCol(), 1);
  screen.Write("y");
  EXPECT_EQ(screen.CharAt(4, 1), 'y');
}

TEST(Screen, WrapsOnlyWhenTheNextCharacterComes) {
  Screen screen;
  screen.Locate(1, 79);
  screen.Write("ab");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_TRUE(screen.WrapPending());
  screen.Write("c");
  EXPECT_EQ(screen.CharAt(1, 80), 'b');
  EXPECT_EQ(screen.CharAt(2, 1), 'c');
  EXPECT_EQ(screen.CursorCol(), 2);
}

TEST(Screen, BottomRightWithoutLineEndDoesNotScrollButLineEndDoes) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.Locate(25, 1);
  screen.Write(std::string(80, '\xB0'));
  EXPECT_EQ(screen.ScrollCount(), 0);
  EXPECT_EQ(screen.CharAt(1, 1), 't');
  EXPECT_EQ(screen.CharAt(25, 80), 0xB0);

  // The pending wrap and the line end together scroll once: row 25 moves up to row 24 and a blank
  // row comes in below.
  screen.WriteLine();
  EXPECT_EQ(screen.ScrollCount(), 1);
  EXPECT_EQ(screen.CharAt(24, 80), 0xB0);
  EXPECT_EQ(screen.CharAt(25, 1), ' ');
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorCol(), 1);

  // A character after column 80 of row 25 scrolls too.
  screen.Locate(25, 80);
  screen.Write("ab");
  EXPECT_EQ(screen.ScrollCount(), 2);
  EXPECT_EQ(screen.CharAt(24, 80), 'a');
  EXPECT_EQ(screen.CharAt(25, 1), 'b');
}

TEST(Screen, ControlsActAndOtherCodesShowAsGlyphs) {
  Screen screen;
  int bells = 0;
  screen.SetBell([&] { ++bells; });
  screen.Locate(5, 10);
  // The return goes to column 1, so c, code 1 and code 12 fill columns 1 to 3 while ab stays at
  // columns 10 and 11. The bell takes no cell.
  screen.Write("ab\rc\a\x01\x0C");
  EXPECT_EQ(bells, 1);
  EXPECT_TRUE(ScreenShows(screen, {.first_row = 5, .rows = "c☺♀      ab"}));
  screen.Write("\nz");
  EXPECT_EQ(screen.CharAt(6, 1), 'z');
}

TEST(Screen, ColorsOutOfRangeAreReducedNeverRefused) {
  EXPECT_EQ(Attribute(7, 0), 0x07);
  EXPECT_EQ(Attribute(15, 1), 0x1F);
  EXPECT_EQ(Attribute(3, 12), 0x43);  // a background of 8-15 shows minus 8
  // The foreground is taken modulo 16 and the background modulo 8: 16 becomes 0, and -1 gives 15
  // and 7, hence 0x7F.
  EXPECT_EQ(Attribute(16, 0), 0x00);
  EXPECT_EQ(Attribute(-1, -1), 0x7F);
  EXPECT_EQ(Attribute(32767, -32768), 0x0F);
}

TEST(Screen, NumbersClearAndReadBack) {
  Screen screen;
  screen.SetColors(14, 1);
  screen.Clear();
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', Attr(14, 1)}));
  screen.WriteNumber(7);
  screen.WriteNumber(-32768);
  EXPECT_TRUE(ScreenShows(screen, {.rows = " 7 -32768 |", .default_attr = Attr(14, 1)}));
}

TEST(Screen, PointerInvertsTheCellItStandsOn) {
  Screen screen;
  screen.Locate(2, 3);
  screen.Write("x");
  // Empties the record of changes, so that what is read below comes from the pointer alone.
  screen.TakeChanges();
  screen.SetPointer(CellPosition{2, 3});
  EXPECT_EQ(screen.Visible(2, 3), (Cell{'x', 0x70}));
  EXPECT_EQ(screen.At(2, 3).attr, 0x07);
  auto changes = screen.TakeChanges();
  // Changes are indexed from 0 by row, their columns count from 1: index 1 is row 2, and a first
  // of 0 marks a row without changes.
  EXPECT_EQ(changes[1].first, 3);
  EXPECT_EQ(changes[1].last, 3);
  EXPECT_EQ(changes[0].first, 0);
}

}  // namespace
}  // namespace pw::platform
