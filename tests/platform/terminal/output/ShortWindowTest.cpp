// A window of 80 columns but fewer than 25 rows: the screen less as many
// rows as the window lacks, each of them a row that carries nothing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/RowChoice.h"
#include "shell/RunProgram.h"
#include "support/MenuBarCall.h"
#include "support/TestMachine.h"

namespace pw::platform::terminal {
namespace {

using test::BlankForeground;
using test::Emulator;
using test::ErasedCells;
using test::Expected;
using test::SameCells;

constexpr std::uint8_t kShade = 0xB0;

// A screen whose rows all carry a text, but the spare ones: a row of shade,
// as the menu screen has them. The cursor on row 3.
Screen Striped(const std::set<int>& spare) {
  Screen screen;
  screen.SetColors(7, 1);
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.Locate(row, 1);
    const std::string text = "text of row " + std::to_string(row);
    screen.Write(spare.contains(row) ? std::string(Screen::kCols, static_cast<char>(kShade))
                                     : text + std::string(Screen::kCols - text.size(), ' '));
  }
  screen.Locate(3, 1);
  return screen;
}

RowMap LeavingOut(const std::set<int>& rows) {
  std::array<bool, Screen::kRows> left_out{};
  for (int row : rows) left_out[row - 1] = true;
  return RowMap(left_out);
}

std::set<int> LeftOut(const RowMap& map) {
  std::set<int> rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!map.Shows(row)) rows.insert(row);
  }
  return rows;
}

// Each window row shows the screen row the map puts there, cell for cell.
::testing::AssertionResult ShowsThrough(const Screen& screen, const std::set<int>& left_out,
                                        const Emulator& emulator, int window_rows) {
  int window_row = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (left_out.contains(row)) continue;
    ++window_row;
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (emulator.At(window_row, col) != Expected(screen.Visible(row, col))) {
        return ::testing::AssertionFailure()
               << "window row " << window_row << " (screen row " << row << ") col " << col << ": "
               << emulator.RowText(window_row);
      }
    }
  }
  if (window_row != window_rows) {
    return ::testing::AssertionFailure() << window_row << " rows shown for " << window_rows;
  }
  return ::testing::AssertionSuccess();
}

// The menu screen's spare rows: below the pull-down and around the title
// panel.
const std::set<int> kMenuSpare = {13, 14, 20, 21, 22, 23, 24};

TEST(ShortWindowTest, RowsLeftOutAreSpareRowsFromTheBottomUpAndStayWhileSpare) {
  struct Case {
    const char* name;
    int window_rows;
    std::set<int> spare;
    std::set<int> current;  // left out so far
    int cursor_row;
    std::optional<std::set<int>> left_out;  // nothing: the screen does not fit
    int recoloured = 0;                     // a spare row with one cell in other colours
  };
  const Case cases[] = {
      {"80x24", 24, kMenuSpare, {}, 3, {{24}}},
      {"80x23", 23, kMenuSpare, {}, 3, {{23, 24}}},
      {"80x20", 20, kMenuSpare, {}, 3, {{20, 21, 22, 23, 24}}},
      {"80x18", 18, kMenuSpare, {}, 3, kMenuSpare},
      {"80x17: one row too few", 17, kMenuSpare, {}, 3, std::nullopt},
      {"80x25", 25, kMenuSpare, {}, 3, {{}}},
      {"taller", 40, kMenuSpare, {}, 3, {{}}},
      {"size unknown", 0, kMenuSpare, {}, 3, {{}}},
      {"the first and last row stay", 24, {1, 10, 25}, {}, 3, {{10}}},
      {"only the first and last row are spare", 24, {1, 25}, {}, 3, std::nullopt},
      {"the cursor's row stays", 24, {20, 24}, {}, 24, {{20}}},
      {"rows left out stay while spare", 24, {20, 24}, {20}, 3, {{20}}},
      {"a row left out that carries text again", 24, {21, 24}, {20}, 3, {{24}}},
      {"the cursor come to a row left out", 24, {20, 24}, {20}, 20, {{24}}},
      {"another height chooses afresh", 23, {20, 22, 24}, {20}, 3, {{22, 24}}},
      {"one character in two colour pairs", 24, {20, 24}, {}, 3, {{20}}, 24},
  };
  for (const Case& c : cases) {
    Screen screen = Striped(c.spare);
    if (c.recoloured != 0) {
      screen.SetColors(14, 1);
      screen.Locate(c.recoloured, 40);
      screen.Write(std::string(1, static_cast<char>(kShade)));
    }
    screen.Locate(c.cursor_row, 1);
    const std::optional<RowMap> chosen = ChooseRows(screen, c.window_rows, LeavingOut(c.current));
    ASSERT_EQ(chosen.has_value(), c.left_out.has_value()) << c.name;
    if (chosen) {
      EXPECT_EQ(LeftOut(*chosen), *c.left_out) << c.name;
    }
  }
}

TEST(ShortWindowTest, RowMapReadsBothWays) {
  const RowMap map = LeavingOut({13, 14, 25});
  EXPECT_EQ(map.shown(), 22);
  EXPECT_EQ(map.WindowRow(12), 12);
  EXPECT_EQ(map.WindowRow(15), 13);
  EXPECT_EQ(map.WindowRow(14), 12);  // left out: the row shown above it
  EXPECT_EQ(map.ScreenRow(13), 15);
  EXPECT_EQ(map.ScreenRow(22), 24);
  EXPECT_EQ(map.ScreenRow(23), 26);  // below the screen
  const RowMap every;
  EXPECT_EQ(every.WindowRow(25), 25);
  EXPECT_EQ(every.ScreenRow(30), 30);
}

// The cursor, partial repaints and a change of the rows left out all go
// through the map; a row that moves sends only what differs from what its
// new window row shows.
TEST(ShortWindowTest, RendererDrawsThroughTheMapAndSendsOnlyWhatChanged) {
  Screen screen = Striped({5, 20, 21, 22, 23, 24});
  screen.Locate(15, 7);
  Renderer renderer;
  renderer.UseWindowSize(19, 80);
  Emulator emulator(19, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  ASSERT_TRUE(ShowsThrough(screen, {5, 20, 21, 22, 23, 24}, emulator, 19));
  EXPECT_EQ(emulator.Cursor(), std::make_pair(14, 7));

  // One cell below a row left out.
  screen.SetColors(15, 1);
  screen.Locate(10, 3);
  screen.Write("X");
  std::string bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  EXPECT_TRUE(ShowsThrough(screen, {5, 20, 21, 22, 23, 24}, emulator, 19));
  EXPECT_NE(bytes.find("\x1b[9;3H"), std::string::npos) << bytes;
  EXPECT_LE(bytes.size(), 40u) << bytes;

  // Row 5 comes to carry text and row 19 nothing: row 19 is left out in
  // its place, and rows 5 to 18 move down one window row.
  screen.SetColors(7, 1);
  screen.Locate(5, 1);
  screen.Write("now a text");
  screen.Locate(19, 1);
  screen.Write(std::string(Screen::kCols, static_cast<char>(kShade)));
  screen.Locate(15, 7);
  bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  const std::set<int> moved = {19, 20, 21, 22, 23, 24};
  EXPECT_EQ(LeftOut(renderer.rows()), moved);
  EXPECT_TRUE(ShowsThrough(screen, moved, emulator, 19));
  EXPECT_EQ(emulator.Cursor(), std::make_pair(15, 7));
  Renderer whole;
  whole.UseWindowSize(19, 80);
  whole.RepaintAll(screen);
  EXPECT_LT(bytes.size(), whole.Render(screen).size() / 2) << bytes;
}

// A screen the window cannot show sends nothing; once the window fits, the
// whole screen goes.
TEST(ShortWindowTest, ScreenTooLargeForTheWindowIsSentWholeOnceItFits) {
  Screen screen = Striped(kMenuSpare);
  Renderer renderer;
  Emulator emulator(18, 80);
  renderer.UseWindowSize(17, 80);
  renderer.RepaintAll(screen);
  EXPECT_FALSE(renderer.Fits(screen, 17, 80));
  EXPECT_TRUE(renderer.Fits(screen, 18, 80));
  EXPECT_FALSE(renderer.Fits(screen, 25, 79));
  EXPECT_EQ(renderer.Render(screen).find("text"), std::string::npos);
  EXPECT_TRUE(renderer.too_small());
  renderer.UseWindowSize(18, 80);
  emulator.Feed(renderer.Render(screen));
  EXPECT_FALSE(renderer.too_small());
  EXPECT_TRUE(ShowsThrough(screen, kMenuSpare, emulator, 18));

  // A row left out comes to carry text; the notice stands in the screen's
  // place until the window grows, and then every row is sent again.
  screen.Locate(13, 1);
  screen.Write("a line");
  screen.Locate(3, 1);
  EXPECT_EQ(renderer.Render(screen).find("a line"), std::string::npos);
  EXPECT_TRUE(renderer.too_small());
  Emulator grown(24, 80);
  grown.Feed("\x1b[2J\x1b[HMake the window larger");
  renderer.UseWindowSize(24, 80);
  grown.Feed(renderer.Render(screen));
  EXPECT_TRUE(ShowsThrough(screen, {24}, grown, 24));

  renderer.UseWindowSize(24, 79);
  renderer.Render(screen);
  EXPECT_TRUE(renderer.too_small());
}

// While another program's output stands, the program's own lines beside it
// stand on the rows of their numbers, as the other program's do; rows past
// the window's last are not drawn.
TEST(ShortWindowTest, BesideAnotherProgramsOutputRowsStandOnTheirOwnNumbers) {
  Screen screen = Striped(kMenuSpare);
  Renderer renderer;
  renderer.UseWindowSize(18, 80);
  Emulator emulator(18, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  renderer.ForgetTerminal();
  EXPECT_EQ(renderer.rows(), RowMap());
  emulator.Feed("\x1b[0m\x1b[2J\x1b[Hlisting");
  screen.SetColors(7, 0);
  screen.Locate(16, 1);
  screen.Write("Press Any Key . . .");
  screen.Locate(25, 1);
  screen.Write("past the window");
  screen.Locate(16, 20);
  const std::string bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  EXPECT_EQ(emulator.RowText(16).substr(0, 19), "Press Any Key . . .");
  EXPECT_EQ(emulator.RowText(1).substr(0, 7), "listing");
  EXPECT_EQ(bytes.find("past"), std::string::npos) << bytes;
  EXPECT_EQ(emulator.Cursor(), std::make_pair(16, 20));

  // The program's screen drawn whole again: through the map.
  screen = Striped(kMenuSpare);
  screen.MarkAllChanged();
  emulator.Feed(renderer.Render(screen));
  EXPECT_FALSE(renderer.ShowsOtherOutput());
  EXPECT_TRUE(ShowsThrough(screen, kMenuSpare, emulator, 18));
}

// A short window wider than the screen is black beside it, also where the
// terminal must be given blanks.
TEST(ShortWindowTest, ShortWideWindowIsBlackBesideTheScreen) {
  for (const bool background_erase : {true, false}) {
    Screen screen = Striped(kMenuSpare);
    Renderer renderer;
    TerminalCapabilities capabilities;
    capabilities.background_erase = background_erase;
    renderer.UseCapabilities(capabilities);
    renderer.UseWindowSize(24, 100);
    Emulator emulator(24, 100,
                      background_erase ? ErasedCells::kInColorsSet : ErasedCells::kInDefaultColors);
    emulator.Feed("\x1b[47m\x1b[2J");
    renderer.RepaintAll(screen);
    emulator.Feed(renderer.Render(screen));
    EXPECT_TRUE(ShowsThrough(screen, {24}, emulator, 24));
    for (int row = 1; row <= 24; ++row) {
      for (int col = 81; col <= 100; ++col) {
        ASSERT_EQ(emulator.At(row, col).bg, Expected(Cell{}).bg)
            << background_erase << " at " << row << "," << col;
      }
    }
  }
}

// The screens of a tour through the program, each drawn over the one
// before, as the program draws them.
std::vector<Screen> Tour() {
  const char* const scripts[] = {
      "",          "<Down>",      "<Down><Down>", "<Right>", "p", "d", "s",  "b",
      "e",         "h",           "<Left><Up>",   "2",       "3", "7", "s4", "s43\r3\r",
      "s414\r1\r", "s414\r1\rn\r"};
  std::vector<Screen> screens;
  for (const char* script : scripts) {
    for (const bool mouse : {false, true}) {
      test::TestMachine tm(mouse);
      test::Keys(tm.machine, script);
      if (mouse) tm.machine.Mouse(20, 8, 0);
      headless::RunHeadless([&] { return RunProgram(tm.machine.platform()); });
      screens.push_back(tm.machine.screen());
    }
  }
  return screens;
}

void Become(Screen& shown, const Screen& next) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = next.At(row, col);
      if (shown.At(row, col) == cell) continue;
      shown.SetColors(cell.attr & 15, cell.attr >> 4);
      shown.Locate(row, col);
      shown.Write(std::string(1, static_cast<char>(cell.ch)));
    }
  }
  shown.Locate(next.CursorRow(), next.CursorCol());
  shown.SetCursorVisible(next.CursorVisible());
  shown.SetPointer(next.Pointer());
}

// At 80x25 the map changes nothing: a renderer told the window's size
// sends the same bytes as one that is told nothing, also after the window
// was shorter for a while.
TEST(ShortWindowTest, AtFullSizeTheBytesAreThoseWithoutAMap) {
  const std::vector<Screen> tour = Tour();
  Screen told_screen, untold_screen;
  Renderer told, untold;
  told.UseWindowSize(24, 80);
  told.StartBlank();
  told.Render(told_screen);
  told.UseWindowSize(25, 80);
  told.RepaintAll(told_screen);
  untold.RepaintAll(untold_screen);
  Emulator emulator(25, 80);
  std::size_t sent = 0;
  for (std::size_t step = 0; step < tour.size(); ++step) {
    Become(told_screen, tour[step]);
    Become(untold_screen, tour[step]);
    const std::string bytes = told.Render(told_screen);
    ASSERT_EQ(bytes, untold.Render(untold_screen)) << "step " << step;
    emulator.Feed(bytes);
    ASSERT_TRUE(SameCells(told_screen, emulator, BlankForeground::kIgnored)) << "step " << step;
    sent += bytes.size();
  }
  EXPECT_GT(sent, 10000u);  // the tour draws a good many cells
}

}  // namespace
}  // namespace pw::platform::terminal
