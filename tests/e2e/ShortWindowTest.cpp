// Windows of 80 columns and fewer than 25 rows: most emulators open at
// 80x24, and tmux gives a pane of such a window 80x23. The screen shows less
// rows of one repeated cell, as many as the window lacks.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/Panes.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;

bool OneRepeatedCell(const platform::Screen& screen, int row) {
  for (int col = 2; col <= platform::Screen::kCols; ++col) {
    if (screen.At(row, col) != screen.At(row, 1)) return false;
  }
  return true;
}

bool SameRow(const Emulator& pane, int window_row, const platform::Screen& screen, int row) {
  for (int col = 1; col <= platform::Screen::kCols; ++col) {
    auto want = Expected(screen.Visible(row, col), kPanePalette);
    const auto got = pane.At(window_row, col);
    if (want.glyph == U' ') {  // tmux keeps no foreground for erased cells
      want.fg = got.fg;
      want.bold = got.bold;
    }
    if (want != got) return false;
  }
  return true;
}

// The pane's rows are the screen's rows in their order, less rows of one
// repeated cell only, the first row first and the help line last.
::testing::AssertionResult ShowsLessSpareRows(const Emulator& pane, int window_rows,
                                              const platform::Screen& screen) {
  int row = 0;
  for (int window_row = 1; window_row <= window_rows; ++window_row) {
    for (++row; row <= platform::Screen::kRows && !SameRow(pane, window_row, screen, row); ++row) {
      if (row == 1 || !OneRepeatedCell(screen, row)) {
        return ::testing::AssertionFailure()
               << "window row " << window_row << " shows " << pane.RowText(window_row)
               << "\nin place of row " << row << ", which carries text";
      }
    }
    if (row > platform::Screen::kRows) {
      return ::testing::AssertionFailure()
             << "window row " << window_row << " shows no row: " << pane.RowText(window_row);
    }
  }
  if (row != platform::Screen::kRows) {
    return ::testing::AssertionFailure() << "the last window row shows row " << row;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PaneComesToShowLess(const TmuxPane& pane, int window_rows,
                                               const platform::Screen& screen) {
  const auto shows = [&] {
    return ShowsLessSpareRows(*pane.Cells(window_rows), window_rows, screen);
  };
  if (WaitFor([&] { return bool(shows()); })) return ::testing::AssertionSuccess();
  return shows();
}

class EndToEndShortWindowTest : public ::testing::TestWithParam<int> {};

// The first screen and every pull-down, through the menu's hot keys.
TEST_P(EndToEndShortWindowTest, EveryMenuShowsLessRowsThatCarryNothing) {
  const int rows = GetParam();
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, rows);
  std::string keys;
  for (const std::string key : {"", "p", "d", "s", "b", "e", "h", "f"}) {
    keys += key;
    const auto menu = RunHeadlessIn(dir.path(), false, [&](HeadlessMachine& m) { m.Type(keys); });
    pane.Send(key);
    EXPECT_TRUE(PaneComesToShowLess(pane, rows, menu->screen())) << rows << " rows, keys " << keys;
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, EndToEndShortWindowTest, ::testing::Values(24, 23, 20, 18));

// The size most emulators open at: the cursor on the highlighted entry's
// number, a listing and the menu back, and the quit.
TEST(EndToEndShortWindowFlowTest, At80x24TheMenuListsAndQuits) {
  TempDir dir;
  const auto menu = RunHeadlessIn(
      dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kDown).Type("f1x"); });
  TmuxPane pane(dir.path(), false, 80, 24);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("\x1b[B");
  EXPECT_TRUE(WaitFor([&] { return pane.Cursor() == "1,5"; })) << pane.Cursor();
  pane.Send("f1");
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  EXPECT_NE(pane.Text().find("bytes free"), std::string::npos) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShowLess(pane, 24, menu->screen()));
  EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
}

// tmux's pane in an 80x24 window: a click on the row that shows entry 3
// chooses it, and the colour screen shows every prompt.
TEST(EndToEndShortWindowFlowTest, At80x23ClicksAndTheColorScreenWork) {
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 23);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send(Sgr(10, 6, true) + Sgr(10, 6, false));
  ASSERT_TRUE(pane.Shows("Enter new directory:")) << pane.Text();
  pane.Send("\r");
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("Enter new") == std::string::npos; }))
      << pane.Text();
  pane.Send("s4");
  for (const auto& [prompt, answer] :
       {std::pair{"Enter the number for the foreground color (0-15):", "14\r"},
        std::pair{"Enter the number for the background color (0-7):", "1\r"},
        std::pair{"This is your choice. OK? (Y/N):", "y\r"},
        std::pair{"Save this color set to disk (Y/N)?", "y\r"}}) {
    ASSERT_TRUE(pane.Shows(prompt)) << pane.Text();
    pane.Send(answer);
  }
  EXPECT_TRUE(WaitFor([&] {
    std::stringstream saved;
    saved << std::ifstream(dir.path() / "COLOR.DAT", std::ios::binary).rdbuf();
    return saved.str() == kYellowOnBlue;
  }));
  EXPECT_TRUE(pane.Shows("Quit program")) << pane.Text();
}

// The smallest window the menu fits: the rows left out lie above the title
// panel too, so the YES button stands two rows higher, where a click takes
// it. The notice of the end needs more rows: the size notice stands in its
// place until the window is larger.
TEST(EndToEndShortWindowFlowTest, At80x18ClicksFollowTheRowsShown) {
  TempDir dir;
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true, 80, 18);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("7");
  ASSERT_TRUE(pane.Shows("quit (Y/N)?")) << pane.Text();
  pane.Send(Sgr(70, 13, true) + Sgr(70, 13, false));  // row 16, shown on window row 14
  ASSERT_TRUE(pane.Shows("(it is 80 x 18)")) << pane.Text();
  pane.Resize(80, 24);
  ASSERT_TRUE(pane.Shows("About Paperwren")) << pane.Text();
  pane.Send(" ");
  EXPECT_TRUE(pane.Ended(0)) << pane.Text();
}

// Beside a child's output the program's own line stands on the window's
// row below it, where the child left the cursor.
TEST(EndToEndShortWindowFlowTest, PressAnyKeyFollowsTheListing) {
  TempDir dir;
  for (int file = 0; file < 40; ++file) std::ofstream(dir.path() / ("f" + std::to_string(file)));
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });
  TmuxPane pane(dir.path(), false, 80, 18);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  const std::string text = pane.Text();
  const auto free = text.find("bytes free");
  ASSERT_NE(free, std::string::npos) << text;
  EXPECT_EQ(text.find("Press Any Key"), text.find('\n', free) + 1) << text;
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShowLess(pane, 18, menu->screen()));
}

// Too short for the menu: the notice, until the window fits.
TEST(EndToEndShortWindowFlowTest, TooShortShowsTheNoticeUntilTheMenuFits) {
  TempDir dir;
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false, 80, 15);
  ASSERT_TRUE(pane.Shows("(it is 80 x 15)")) << pane.Text();
  pane.Resize(80, 24);
  EXPECT_TRUE(PaneComesToShowLess(pane, 24, menu->screen()));
  EXPECT_EQ(pane.Text().find("Make the window"), std::string::npos) << pane.Text();
}

}  // namespace
}  // namespace pw::test
