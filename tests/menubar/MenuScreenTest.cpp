// The menu screen and the pull-downs as RunMenuBar draws them.

#include <gtest/gtest.h>

#include <string>

#include "support/MenuBarCall.h"
#include "support/ScreenExpect.h"

namespace pw::test {
namespace {

// Attr takes the foreground first. These are the colours of a call that sets no fore or back: text
// is 7 on 0, and the highlight puts 15 on the text's own 7.
constexpr std::uint8_t kNormal = Attr(7, 0);
constexpr std::uint8_t kHighlight = Attr(15, 7);

// A box glyph takes several bytes in UTF-8, so the string constructor that repeats one char cannot
// build these borders. Zero times gives an empty string.
std::string Repeat(const std::string& glyph, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += glyph;
  return text;
}

// No keys are queued, so the run ends with no choice while the menu still waits, and the screen
// stays as last drawn.
TEST(MenuScreen, FirstScreenOpensFileMenuOnItsFirstEntry) {
  MenuBarCall call;
  EXPECT_EQ(call.Run(), std::nullopt);
  // Braces mark the cells that must have the attribute keyed by H; every other cell must have
  // default_attr. The doubled backslash stands for one cell: entry 1 then takes 40 columns, and
  // with one blank of padding it fills the 41 between the borders.
  EXPECT_TRUE(ScreenShows(call.screen(), {.rows = R"(
╔═════════════╡ Use Cursor/Letter/Number Keys To Make Selection ╞══════════════╗
║{H: F)ile }  P)rinter   D)ummy   S)etup   B)lank   E)xtra   H)elp                 ║
╚╗     ╔═══════════════════════════════════════════════════════════════════════╝
╔╝     ╚══════════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║{H:1.  Display directory of files [C:\\WORK]} ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║2.  Select file mask [*.*]               ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║3.  Change directory                     ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║4.  This Space Available                 ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║5.  This Space Available                 ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║6.  Shell to DOS                         ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
║7.  Quit program                         ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
╚═════════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░╔══════════════════════════════════════════════════════════╗░░░░░░░░░░░
░░░░░░░░░║                  Paperwren, Version 4.0                  ║░░░░░░░░░░░
░░░░░░░░░║               The Premium Document Cruncher              ║░░░░░░░░░░░
░░░░░░░░░║             Made by the Paperwren developers             ║░░░░░░░░░░░
░░░░░░░░░╚══════════════════════════════════════════════════════════╝░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
{H:                        Perform file and DOS operations                         }
)",
                                          .keys = {{'H', kHighlight}},
                                          .default_attr = kNormal}));
  // Row 25 is filled up to column 80, and writing the last cell of a text screen may push
  // everything up a row. A scroll would show here.
  EXPECT_EQ(call.screen().ScrollCount(), 0);
}

// The title's text begins at column 10 with its blank, so the left border stands in column 4. The
// tab under the title is as wide as the label without its blanks: P)rinter takes columns 11-18,
// the gap in rows 3 and 4.
TEST(MenuScreen, PrinterPullDownStandsSixColumnsLeftOfItsTitle) {
  MenuBarCall call;
  call.machine().Type("p");
  EXPECT_EQ(call.Run(), std::nullopt);
  // Rows 2 to 13 are enough: the bar with the open title, the seven entries in rows 5-11, the
  // bottom border in row 12 and one row of background below it.
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 2,
                                          .rows = R"(
║ F)ile  {H: P)rinter }  D)ummy   S)etup   B)lank   E)xtra   H)elp                 ║
╚════════╗        ╔════════════════════════════════════════════════════════════╝
░░░╔═════╝        ╚═══════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║{H:1.  This Space Available}      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║2.  Send Formfeed to printer  ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║3.  Send Reset to printer     ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║4.  This space available      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║5.  This space available      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║6.  This space available      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░║7.  This space available      ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░╚══════════════════════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)",
                                          .keys = {{'H', kHighlight}},
                                          .default_attr = kNormal}));
}

// The frame runs from column 53 to column 80. The title begins at column 57, so the border stands
// four columns left of it, not six as for Printer. The tab still sits right under the label, in
// columns 58-62.
TEST(MenuScreen, HelpPullDownIsMovedLeftToEndAtColumn80) {
  MenuBarCall call;
  call.machine().Type("h");
  EXPECT_EQ(call.Run(), std::nullopt);
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 2,
                                          .rows = R"(
║ F)ile   P)rinter   D)ummy   S)etup   B)lank   E)xtra  {H: H)elp }                ║
╚═══════════════════════════════════════════════════════╗     ╔════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╔═══╝     ╚════════════════╗
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║{H:1.  Command line options } ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║2.  Read manual           ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║3.  This Space available  ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║4.  This Space available  ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║5.  This Space available  ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║6.  This Space available  ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║7.  This Space available  ║
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╚══════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)",
                                          .keys = {{'H', kHighlight}},
                                          .default_attr = kNormal}));
}

// Row 25 holds the open menu's help line centred in highlight colours; a
// line of odd length leaves column 80 with its blank, and every line
// overwrites the whole of the one before.
TEST(MenuScreen, HelpLineIsCentredOnRow25) {
  // The blanks before the text are written out by hand, not worked out from its length, so that
  // the test does not repeat the sum it is checking.
  struct Case {
    const char* keys;
    int blanks_before;
    std::string help;
  };
  // Half of the free columns, rounded down, goes before the text: 80 - 31 = 49 gives 24, and 80 -
  // 35 = 45 gives 22. The keys "sp" open Setup and then Printer, so the 15 characters of the
  // second line must replace 35: columns 23-32 and 48-57 have to be blank again.
  const Case cases[] = {
      {"", 24, "Perform file and DOS operations"},  // 31 characters
      {"d", 30, "Add new message here"},            // 20: fills all 80 columns
      {"s", 22, "Set Program parameters and defaults"},
      {"sp", 32, "Printer control"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    MenuBarCall call;
    call.machine().Type(c.keys);
    // The result does not matter here: the keys only open menus, and the run ends when they are
    // used up.
    call.Run();
    // Blanks and text must not exceed 80 together. The last length is unsigned, so a longer help
    // text would wrap round to a huge count.
    const std::string row = std::string(c.blanks_before, ' ') + c.help +
                            std::string(80 - c.blanks_before - c.help.size(), ' ');
    EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 25,
                                            .rows = "{H:" + row + "}",
                                            .keys = {{'H', kHighlight}},
                                            .default_attr = kNormal}));
  }
}

// The text is centred in the 78 columns between the corners. Four characters leave 74, which is 37
// on each side; five leave 73, and the odd one goes to the right, as on row 25.
TEST(MenuScreen, KeyHelpLineIsCentredInTheTopBorder) {
  struct Case {
    std::string help;
    std::string row;
  };
  const Case cases[] = {
      {"[ab]", "╔" + Repeat("═", 37) + "[ab]" + Repeat("═", 37) + "╗"},
      {"[abc]", "╔" + Repeat("═", 36) + "[abc]" + Repeat("═", 37) + "╗"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.help);
    MenuBarCall call;
    // Takes the place of the usual key help, so that both an even and an odd length can be tried.
    call.help_override = c.help;
    call.Run();
    EXPECT_TRUE(ScreenShows(call.screen(), {.rows = c.row, .default_attr = kNormal}));
  }
}

// The open title, the highlighted entry and row 25 are bright white on the
// foreground colour; everything else is foreground on background.
TEST(MenuScreen, HighlightIsBrightWhiteOnTheForegroundColor) {
  // With colours other than the default 7 on 0, a highlight fixed at 15 on 7 would fail; it has to
  // follow the foreground, here 14.
  MenuBarCall call;
  call.fore = 14;
  call.back = 1;
  // Opens Printer on entry 1 and moves to entry 2, so both a title and an entry have lost the
  // highlight by the time the screen is checked.
  call.machine().Type("p").Press(platform::scan::kDown);
  call.Run();
  const platform::Screen& screen = call.screen();
  const std::uint8_t normal = Attr(14, 1);
  const std::uint8_t highlight = Attr(15, 14);
  EXPECT_EQ(screen.At(1, 1).attr, normal);
  EXPECT_EQ(screen.At(2, 2).attr, normal);  // File's title, no longer open
  // The highlight covers the label and one blank on each side, columns 10-19. The title's second
  // trailing blank, in column 20, stays normal.
  EXPECT_EQ(screen.At(2, 10).attr, highlight);
  EXPECT_EQ(screen.At(2, 19).attr, highlight);
  EXPECT_EQ(screen.At(2, 20).attr, normal);
  EXPECT_EQ(screen.At(5, 5).attr, normal);  // entry 1, highlighted before
  EXPECT_EQ(screen.At(6, 5).attr, highlight);
  EXPECT_EQ(screen.At(6, 33).attr, highlight);  // last character of entry 2
  EXPECT_EQ(screen.At(6, 34).attr, normal);     // the padding is not highlighted
  // A background cell right of the pull-down, which ends at column 35, and below its last row, 12.
  EXPECT_EQ(screen.At(14, 40).attr, normal);
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(screen.At(25, col).attr, highlight) << col;
}

// Opening a narrow pull-down after a wide one leaves nothing of the wide one:
// outside the new pull-down, rows 4-14 are background again and row 3 has
// only the new tab.
TEST(MenuScreen, NarrowPullDownAfterWideOneLeavesNoTrace) {
  MenuBarCall call;
  call.machine().Type("s").Press(platform::scan::kRight);  // Setup (44 wide), then Blank (21)
  call.Run();
  const platform::Screen& screen = call.screen();
  for (int row = 4; row <= 14; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // The longest Blank entry has 21 characters. The number before it takes 3, the padding 1 and
      // the borders 2, which makes 27 columns: 33 to 59. Rows 13 and 14 lie below the frame and
      // are checked over their full width.
      if (row <= 12 && col >= 33 && col <= 59) continue;  // the Blank pull-down
      // Compares character and attribute together, so a background glyph left in highlight colours
      // fails too. The assertion stops at the first wrong cell instead of reporting hundreds.
      ASSERT_EQ(screen.At(row, col), (platform::Cell{0xB0, kNormal})) << row << "," << col;
    }
  }
  // Row 3 must be closed again where Setup's tab was, and open only under B)lank, in columns
  // 40-45.
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 3,
                                          .rows = R"(
╚═════════════════════════════════════╗      ╔═════════════════════════════════╝
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░╔═════╝      ╚════════════╗░░░░░░░░░░░░░░░░░░░░░
)",
                                          .default_attr = kNormal}));
}

// An entry too long for the screen is cut so that the pull-down and its frame
// end at column 80.
TEST(MenuScreen, EntryLongerThanTheScreenIsCutAtTheRightBorder) {
  MenuBarCall call;
  // 103 characters in all, far more than the 74 that fit.
  const std::string entry = " Display directory of files [C:\\" + std::string(70, 'A') + "]";
  call.program.state.MenuTable[0][1] = entry;
  call.Run();
  const platform::Screen& screen = call.screen();
  std::string shown;
  // The left border is in column 1 and the number in columns 2-4, so the entry's text starts in
  // column 5. One column of padding and the border take 79 and 80, which leaves 5-78, or 74
  // characters.
  for (int col = 5; col <= 78; ++col) shown += static_cast<char>(screen.CharAt(5, col));
  EXPECT_EQ(shown, entry.substr(0, 74));
  // Code page 437 bytes of the double frame: 0xC9 and 0xBB are the upper corners, 0xBA the side
  // and 0xBC the lower right corner.
  EXPECT_EQ(screen.CharAt(4, 1), 0xC9);
  EXPECT_EQ(screen.CharAt(4, 80), 0xBB);
  EXPECT_EQ(screen.CharAt(5, 1), 0xBA);
  EXPECT_EQ(screen.CharAt(5, 79), ' ');
  EXPECT_EQ(screen.CharAt(5, 80), 0xBA);
  EXPECT_EQ(screen.CharAt(6, 1), 0xBA);  // nothing ran over into the next row
  EXPECT_EQ(screen.CharAt(12, 80), 0xBC);
  // The highlight reaches the last character that is left after the cut.
  EXPECT_EQ(screen.At(5, 78).attr, kHighlight);
  EXPECT_EQ(screen.ScrollCount(), 0);
}

}  // namespace
}  // namespace pw::test
