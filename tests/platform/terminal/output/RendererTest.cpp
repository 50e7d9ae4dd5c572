#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminfoReader.h"

namespace pw::platform::terminal {
namespace {

using test::BlankForeground;
using test::Emulator;
using test::ErasedCells;
using test::Expected;
using test::SameCells;

// Codes that the screen's writing rules would act on instead of showing.
bool Writable(int code) { return code != 7 && code != 10 && code != 13; }

void Poke(Screen& screen, int row, int col, std::uint8_t ch, int fg, int bg) {
  screen.SetColors(fg, bg);
  screen.Locate(row, col);
  screen.Write(std::string(1, static_cast<char>(ch)));
}

class RandomScreens {
 public:
  explicit RandomScreens(unsigned seed) : random_(seed) {}
  int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  std::uint8_t Code() {
    int code;
    do code = Pick(256);
    while (!Writable(code));
    return static_cast<std::uint8_t>(code);
  }
  void Fill(Screen& screen) {
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int col = 1; col <= Screen::kCols; ++col)
        Poke(screen, row, col, Code(), Pick(16), Pick(8));
    }
  }
  // A block of cells rewritten, with few colours so that runs occur.
  void Scribble(Screen& screen) {
    const int row = 1 + Pick(Screen::kRows), col = 1 + Pick(Screen::kCols);
    const int height = 1 + Pick(6), width = 1 + Pick(30);
    const int fg = Pick(16), bg = Pick(8);
    const int run_code = Pick(2) ? Code() : -1;  // a block of one glyph, as menus draw
    for (int r = row; r < std::min(row + height, Screen::kRows + 1); ++r) {
      for (int c = col; c < std::min(col + width, Screen::kCols + 1); ++c) {
        if (Pick(4) == 0) continue;  // some cells keep their value
        const std::uint8_t code = run_code >= 0 ? static_cast<std::uint8_t>(run_code)
                                  : Pick(3)     ? Code()
                                                : ' ';
        Poke(screen, r, c, code, Pick(5) ? fg : Pick(16), bg);
      }
    }
  }

 private:
  std::mt19937 random_;
};

TEST(RendererTest, EveryCodeAndColorArrivesAsTheScreenHoldsIt) {
  Screen screen;
  for (int code = 0; code < 256; ++code) {
    if (Writable(code))
      Poke(screen, 1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code), 7, 0);
  }
  for (int attr = 0; attr < 128; ++attr)
    Poke(screen, 10 + attr / 64, 1 + attr % 64, 'A', attr & 15, attr >> 4);
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
}

// The terminals the renderer is told about, as the emulator models them,
// with the controls of an entry (xterm's without one).
struct TerminalKind {
  bool background_erase;
  Palette palette;
  const char* term = nullptr;
};
constexpr TerminalKind kTerminalKinds[] = {{true, Palette::kTerminal},
                                           {false, Palette::kTerminal, "tmux-256color"},
                                           {false, Palette::kPcIndexed, "tmux-256color"},
                                           {true, Palette::kPcIndexed, "rxvt-unicode-256color"},
                                           {true, Palette::kPcDirect}};

ErasedCells ErasedCellsOf(const TerminalKind& kind) {
  return kind.background_erase ? ErasedCells::kInColorsSet : ErasedCells::kInDefaultColors;
}

// Terminals with fewer controls: eight colours (the Linux console, and one
// whose column move is its own), none and no column-only move, no way to
// hide the cursor (a VT100).
constexpr TerminalKind kLimitedKinds[] = {{true, Palette::kEightColors, "linux"},
                                          {true, Palette::kEightColors, "cons25"},
                                          {false, Palette::kMonochrome, "vt100"}};

TerminalControls ControlsOf(const TerminalKind& kind) {
  return kind.term ? ReadTerminfo(kind.term)->controls : XtermControls();
}

void Configure(Renderer& renderer, const TerminalKind& kind) {
  TerminalCapabilities capabilities;
  capabilities.background_erase = kind.background_erase;
  capabilities.palette = kind.palette;
  renderer.UseCapabilities(capabilities);
  renderer.UseControls(ControlsOf(kind));
}

TEST(RendererTest, RandomScreensAndChangesRoundTrip) {
  std::vector<TerminalKind> kinds(std::begin(kTerminalKinds), std::end(kTerminalKinds));
  kinds.insert(kinds.end(), std::begin(kLimitedKinds), std::end(kLimitedKinds));
  for (const TerminalKind& kind : kinds) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      const std::string context = "seed " + std::to_string(seed) + " palette " +
                                  std::to_string(static_cast<int>(kind.palette)) +
                                  (kind.background_erase ? " bce " : " no bce ") +
                                  (kind.term ? kind.term : "xterm");
      const bool hides_cursor = !ControlsOf(kind).civis.empty();
      RandomScreens random(seed);
      Screen screen;
      Renderer renderer;
      Configure(renderer, kind);
      renderer.UseRepeat(seed % 3 == 0   ? Repeat::kNone
                         : seed % 3 == 1 ? Repeat::kAscii
                                         : Repeat::kAny);
      // An exact 80x25 terminal (writes in column 80 meet the wrap margin)
      // and a larger one whose rest must stay blank.
      Emulator exact(25, 80, ErasedCellsOf(kind)), larger(30, 100, ErasedCellsOf(kind));
      auto render = [&] {
        const std::string bytes = renderer.Render(screen);
        exact.Feed(bytes);
        larger.Feed(bytes);
      };
      random.Fill(screen);
      renderer.RepaintAll(screen);
      render();
      ASSERT_TRUE(SameCells(screen, exact, BlankForeground::kCompared, kind.palette)) << context;
      for (int step = 0; step < 30; ++step) {
        random.Scribble(screen);
        if (random.Pick(3) == 0) {
          screen.SetPointer(CellPosition{1 + random.Pick(25), 1 + random.Pick(80)});
        } else if (random.Pick(4) == 0) {
          screen.SetPointer(std::nullopt);
        }
        if (random.Pick(8) == 0) {
          screen.SetColors(random.Pick(16), random.Pick(8));
          screen.Locate(1 + random.Pick(25), 1);
          screen.WriteLine("scrolled");  // a line end on row 25 scrolls
        }
        const bool typing = random.Pick(3) == 0;
        screen.SetCursorVisible(typing);
        if (typing) screen.Locate(1 + random.Pick(25), 1 + random.Pick(80));
        render();
        // Blanks are drawn in random foregrounds, which cannot be seen and
        // are not sent again.
        ASSERT_TRUE(SameCells(screen, exact, BlankForeground::kIgnored, kind.palette))
            << context << " step " << step;
        ASSERT_TRUE(SameCells(screen, larger, BlankForeground::kIgnored, kind.palette))
            << context << " step " << step;
        ASSERT_EQ(exact.CursorVisible(), typing || !hides_cursor) << context;
        if (typing) {
          ASSERT_EQ(exact.Cursor(), std::make_pair(screen.CursorRow(), screen.CursorCol()));
        }
      }
      for (int row = 1; row <= 30; ++row) {
        for (int col = row <= 25 ? 81 : 1; col <= 100; ++col) {
          ASSERT_EQ(larger.At(row, col).glyph, U' ') << "outside at " << row << "," << col;
        }
      }
    }
  }
}

TEST(RendererTest, SendsOnlyWhatChanged) {
  RandomScreens random(7);
  Screen screen;
  random.Fill(screen);
  Renderer renderer;
  renderer.RepaintAll(screen);
  renderer.Render(screen);

  // Cells written again with their old values cost nothing (the cursor
  // put back where it stood).
  for (int col = 1; col <= 80; ++col)
    Poke(screen, 5, col, static_cast<std::uint8_t>(screen.CharAt(5, col)),
         screen.At(5, col).attr & 15, screen.At(5, col).attr >> 4);
  screen.Locate(25, 80);
  EXPECT_EQ(renderer.Render(screen), "");
  EXPECT_EQ(renderer.Render(screen), "");

  // One cell: a move, perhaps a colour, one glyph.
  Poke(screen, 12, 40, 'x', 14, 1);
  EXPECT_LE(renderer.Render(screen).size(), 24u);

  // A highlight moving down a pull-down: two entries of 20 cells change
  // colours, the rest is repainted unchanged.
  for (int col = 10; col < 30; ++col) Poke(screen, 3, col, 'a', 7, 0);
  for (int col = 10; col < 30; ++col) Poke(screen, 4, col, 'b', 0, 7);
  renderer.Render(screen);
  for (int row = 2; row <= 12; ++row) {
    for (int col = 10; col < 30; ++col) {
      const bool highlighted = row == 3;
      Poke(screen, row, col, static_cast<std::uint8_t>(screen.CharAt(row, col)),
           row == 3 || row == 4 ? (highlighted ? 0 : 7) : screen.At(row, col).attr & 15,
           row == 3 || row == 4 ? (highlighted ? 7 : 0) : screen.At(row, col).attr >> 4);
    }
  }
  EXPECT_LE(renderer.Render(screen).size(), 80u);
}

TEST(RendererTest, BlanksThatDifferOnlyInTheirForegroundCostNothing) {
  Screen screen;
  screen.SetColors(7, 0);
  screen.Clear();
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));

  // Cleared again in the background colour on itself, as at start-up.
  screen.SetColors(0, 0);
  screen.Clear();
  EXPECT_EQ(renderer.Render(screen), "");

  // Another background is sent, and so is text on the blanks.
  screen.SetColors(0, 1);
  screen.Clear();
  screen.Locate(2, 3);
  screen.Write("x");
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored));
  EXPECT_EQ(emulator.At(2, 3), Expected(screen.At(2, 3)));
}

// Some terminals repeat only ASCII glyphs.
TEST(RendererTest, RunsOfOneGlyphAreRepeatedWhereTheTerminalCan) {
  const struct {
    Repeat repeat;
    std::size_t least, most;
  } cases[] = {{Repeat::kNone, 76 * 3 + 60, 400},
               {Repeat::kAscii, 76 * 3, 76 * 3 + 40},
               {Repeat::kAny, 0, 50}};
  for (const auto& c : cases) {
    Screen screen;
    Renderer renderer;
    renderer.UseRepeat(c.repeat);
    Emulator emulator(25, 80);
    renderer.StartBlank();
    emulator.Feed(renderer.Render(screen));
    for (int col = 1; col <= 80; ++col) Poke(screen, 4, col, 176, 7, 1);  // a row of light shade
    for (int col = 30; col <= 33; ++col) Poke(screen, 4, col, 'x', 7, 1);
    for (int col = 11; col <= 70; ++col) Poke(screen, 5, col, '-', 7, 1);
    const std::string bytes = renderer.Render(screen);
    emulator.Feed(bytes);
    EXPECT_TRUE(SameCells(screen, emulator)) << static_cast<int>(c.repeat);
    EXPECT_GE(bytes.size(), c.least) << static_cast<int>(c.repeat);
    EXPECT_LE(bytes.size(), c.most) << static_cast<int>(c.repeat);
  }
}

TEST(RendererTest, RunsOfBlanksAreErased) {
  Screen screen;
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.StartBlank();
  emulator.Feed(renderer.Render(screen));
  screen.SetColors(0, 3);
  screen.Clear();  // 2,000 blanks in new colours
  screen.SetColors(14, 3);
  screen.Locate(9, 20);
  screen.Write("amid the blanks");
  const std::string bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  EXPECT_TRUE(SameCells(screen, emulator));
  EXPECT_LE(bytes.size(), 600u);
}

TEST(RendererTest, AfterAnotherProgramDrawnCellsAreSentAndTheRestStays) {
  Screen screen;
  screen.SetColors(7, 1);
  screen.Clear();
  screen.Locate(3, 5);
  screen.Write("menu text");
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  ASSERT_TRUE(SameCells(screen, emulator));

  // A child program writes its listing over the terminal.
  emulator.Feed("\x1b[0m\x1b[10;1Hlisting line\x1b[3;5Hchild");
  renderer.ForgetTerminal();
  emulator.Feed(renderer.Render(screen));
  EXPECT_EQ(emulator.At(3, 5).glyph, U'c');  // the listing stays readable

  // The program writes over part of it with the values the cells had.
  screen.SetColors(7, 1);
  screen.Locate(3, 5);
  screen.Write("menu");
  emulator.Feed(renderer.Render(screen));
  EXPECT_EQ(emulator.At(3, 5), Expected(screen.At(3, 5)));
  EXPECT_EQ(emulator.At(10, 1).glyph, U'l');

  // The next full paint sends everything again.
  screen.MarkAllChanged();
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
}

// A size change while another program's output stands leaves it there;
// once the program has drawn every cell again, the terminal is taken back
// whole: the alternate screen, a clear and every cell.
TEST(RendererTest, OtherProgramsOutputStaysUntilTheScreenIsDrawnWhole) {
  Screen screen;
  screen.SetColors(7, 1);
  screen.Clear();
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.StartBlank();
  emulator.Feed(renderer.Render(screen));
  renderer.ForgetTerminal();
  emulator.Feed("\x1b[0;37;44m\x1b[2;1Hlisting line");
  screen.Locate(4, 1);
  screen.Write("Press Any Key . . .");
  renderer.RepaintAll(screen);
  std::string bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << bytes;
  EXPECT_EQ(emulator.RowText(2).substr(0, 12), "listing line");
  EXPECT_EQ(emulator.RowText(4).substr(0, 19), "Press Any Key . . .");
  EXPECT_TRUE(renderer.ShowsOtherOutput());

  // The next screen, drawn whole.
  screen.SetColors(0, 3);
  screen.Clear();
  bytes = renderer.Render(screen);
  emulator.Feed(bytes);
  EXPECT_EQ(bytes.find(XtermControls().smcup), 0u) << bytes;
  EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored));
  EXPECT_FALSE(renderer.ShowsOtherOutput());

  // Cleared meanwhile (the notice of a window too small): drawn again.
  renderer.ForgetTerminal();
  renderer.OtherOutputGone();
  emulator.Feed("\x1b[0m\x1b[2J");
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored));
}

TEST(RendererTest, PointerCellIsInvertedAndRestoredWhenItMoves) {
  Screen screen;
  screen.SetColors(14, 1);
  screen.Clear();
  Renderer renderer;
  Emulator emulator(25, 80);
  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  screen.SetPointer(CellPosition{5, 6});
  emulator.Feed(renderer.Render(screen));
  EXPECT_EQ(emulator.At(5, 6), Expected(Cell{' ', 0x61}));  // ~0x1E & 0x77
  screen.SetPointer(CellPosition{5, 7});
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
  EXPECT_EQ(emulator.At(5, 6), Expected(Cell{' ', 0x1E}));
  screen.SetPointer(std::nullopt);
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
}

TEST(RendererTest, FreshScreenCostsOnlyTheClear) {
  Screen screen;
  Renderer renderer;
  Emulator emulator(25, 80);
  emulator.Feed("\x1b[44mleft over");
  renderer.StartBlank();
  const std::string bytes = renderer.Render(screen);
  EXPECT_LE(bytes.size(), 20u + 3);  // and the cursor home
  emulator.Feed(bytes);
  EXPECT_TRUE(SameCells(screen, emulator));
  Poke(screen, 25, 80, 'z', 4, 2);
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
}

// A terminal without background colour erase shows its own background in
// erased cells: the renderer told so erases nothing in colour, the fresh
// screen and the resized one included.
TEST(RendererTest, WithoutBackgroundEraseNoCellShowsTheTerminalsBackground) {
  Screen screen;
  Renderer renderer;
  renderer.UseBackgroundErase(false);
  Renderer assuming_erase;  // for the same screen on the same kind of terminal
  Emulator emulator(25, 80, ErasedCells::kInDefaultColors),
      holes(25, 80, ErasedCells::kInDefaultColors);
  emulator.Feed("\x1b[44mleft over");
  renderer.StartBlank();
  assuming_erase.StartBlank();
  emulator.Feed(renderer.Render(screen));
  holes.Feed(assuming_erase.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
  EXPECT_FALSE(SameCells(screen, holes));

  screen.SetColors(14, 1);
  screen.Clear();
  screen.Locate(9, 20);
  screen.Write("amid the blanks");
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));

  renderer.RepaintAll(screen);
  emulator.Feed(renderer.Render(screen));
  EXPECT_TRUE(SameCells(screen, emulator));
}

// A child program run before anything but blanks was drawn (the start-up
// listing, behind a screen cleared in the background colour on itself)
// finds the terminal as it cleared itself: the start blank is not sent.
// A screen cleared in another background shows, and is sent.
TEST(RendererTest, StartBlankThatNothingShowsIsLeftUnsentForAChild) {
  struct Case {
    bool background_erase;
    int background;  // of the clear before the child
    bool sent;
  };
  for (const Case c :
       {Case{false, 0, false}, Case{true, 0, false}, Case{false, 1, true}, Case{true, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.background_erase << " " << c.background);
    Screen screen;
    Renderer renderer;
    renderer.UseBackgroundErase(c.background_erase);
    Emulator emulator(
        25, 80, c.background_erase ? ErasedCells::kInColorsSet : ErasedCells::kInDefaultColors);
    renderer.StartBlank();
    screen.SetColors(c.background, c.background);
    screen.Clear();
    renderer.LeaveStartBlankUnsent(screen);
    const std::string bytes = renderer.Render(screen);
    emulator.Feed(bytes);
    if (c.sent) {
      EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored));
    } else {
      EXPECT_LE(bytes.size(), 20u) << bytes;
    }
    // Back from the child, the program draws its screen in full.
    renderer.ForgetTerminal();
    screen.SetColors(7, 1);
    screen.Clear();
    screen.Locate(3, 5);
    screen.Write("menu text");
    emulator.Feed(renderer.Render(screen));
    EXPECT_TRUE(SameCells(screen, emulator));
  }
}

// A window larger than the screen is black around it after every clear,
// whether the terminal erases in the colours set or must be given blanks.
TEST(RendererTest, WindowLargerThanTheScreenIsBlackAroundIt) {
  for (const TerminalKind& kind : kTerminalKinds) {
    SCOPED_TRACE(std::to_string(static_cast<int>(kind.palette)) +
                 (kind.background_erase ? " bce" : " no bce"));
    Screen screen;
    screen.SetColors(14, 1);
    screen.Clear();
    Renderer renderer;
    Configure(renderer, kind);
    renderer.UseWindowSize(30, 100);
    Emulator emulator(30, 100, ErasedCellsOf(kind));
    emulator.Feed("\x1b[47mleft over\x1b[2J");
    const int black = Expected(Cell{' ', 0x07}, kind.palette).bg;
    for (const bool resized : {false, true}) {
      if (resized) {
        renderer.RepaintAll(screen);
      } else {
        renderer.StartBlank();
      }
      emulator.Feed(renderer.Render(screen));
      ASSERT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored, kind.palette)) << resized;
      for (int row = 1; row <= 30; ++row) {
        for (int col = row <= 25 ? 81 : 1; col <= 100; ++col) {
          ASSERT_EQ(emulator.At(row, col).bg, black) << resized << " at " << row << "," << col;
        }
      }
    }
  }
}

// The PC's colours cost more bytes than the terminal's sixteen; the highlight
// moving down a menu must stay cheap in each palette.
TEST(RendererTest, ColorsAreSentOnlyWhenTheyChange) {
  for (const TerminalKind& kind : kTerminalKinds) {
    Screen screen;
    screen.SetColors(0, 7);
    screen.Clear();
    Renderer renderer;
    Configure(renderer, kind);
    Emulator emulator(25, 80, ErasedCellsOf(kind));
    renderer.RepaintAll(screen);
    emulator.Feed(renderer.Render(screen));
    // An entry highlighted in white on light grey, then the next one.
    const std::uint8_t chars[] = {'F', 'i', 'l', 'e', ' ', 'm', 'e', 'n', 'u'};
    for (int entry = 3; entry <= 4; ++entry) {
      for (int row = 3; row <= 4; ++row) {
        for (int col = 10; col < 19; ++col)
          Poke(screen, row, col, chars[col - 10], row == entry ? 15 : 0, 7);
      }
      const std::string bytes = renderer.Render(screen);
      emulator.Feed(bytes);
      EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored, kind.palette));
      if (entry == 4) {
        // Two moves, the foreground twice, the glyphs.
        const std::size_t color =
            ForegroundControl(ControlsOf(kind), ColorIn(kind.palette, 15)).size();
        EXPECT_LE(bytes.size(), 2 * (8 + color) + 2 * 9) << bytes;
      }
    }
  }
}

}  // namespace
}  // namespace pw::platform::terminal

namespace pw::platform::terminal {
namespace {

// The SGR parameters of every colour control in bytes, and whether a
// column-only move is among them.
struct Controls {
  std::vector<int> parameters;
  bool column_move = false;
};
Controls ControlsIn(const std::string& bytes) {
  Controls found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos) break;
    if (bytes[end] == 'G') found.column_move = true;
    if (bytes[end] != 'm') continue;
    std::istringstream fields(bytes.substr(at + 2, end - at - 2));
    for (std::string field; std::getline(fields, field, ';');)
      found.parameters.push_back(field.empty() ? 0 : std::stoi(field));
  }
  return found;
}

// A screen as the menu draws one: grey on blue, a white title, a
// highlighted entry (its first letter white) and a button in blue on grey,
// bright letters, black on cyan, then the
// same entry in bright white on black beside light grey (where the Linux
// console would keep the intensity).
void DrawMenuLikeScreen(Screen& screen) {
  screen.SetColors(7, 1);
  screen.Clear();
  for (int col = 1; col <= 80; ++col) Poke(screen, 1, col, col % 2 ? 205 : ' ', 15, 1);
  for (int col = 5; col <= 20; ++col) Poke(screen, 3, col, 'a' + col % 26, col == 5 ? 15 : 1, 7);
  for (int col = 5; col <= 20; ++col) Poke(screen, 5, col, 'a' + col % 26, 0, 3);
  for (int col = 5; col <= 20; ++col) Poke(screen, 4, col, 'a' + col % 26, col == 5 ? 14 : 7, 1);
  for (int col = 70; col <= 73; ++col) Poke(screen, 17, col, 'O', 1, 7);
  for (int col = 1; col <= 80; ++col) Poke(screen, 20, col, 'x', col % 3 ? 15 : 7, 0);
}

TEST(RendererTest, SendsOnlyTheControlsTheTerminalHas) {
  const struct {
    const char* term;
    Palette palette;
    std::vector<int> allowed;  // SGR parameters; empty: any
  } cases[] = {
      {"xterm-256color", Palette::kPcIndexed, {}},
      {"xterm",
       Palette::kEightColors,
       {0, 1, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47}},
      {"linux",
       Palette::kEightColors,
       {0, 1, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47}},
      {"screen",
       Palette::kEightColors,
       {0, 1, 30, 31, 32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47}},
      {"tmux-256color", Palette::kPcIndexed, {}},
      {"vt100", Palette::kMonochrome, {0, 1, 7}},
      {"vt220", Palette::kMonochrome, {0, 1, 7}},
      {"xterm-mono", Palette::kMonochrome, {0, 1, 7}},
  };
  for (const auto& c : cases) {
    const auto entry = ReadTerminfo(c.term);
    ASSERT_TRUE(entry) << c.term;
    const TerminalCapabilities capabilities =
        ChooseCapabilities(entry, {c.term, std::nullopt, std::nullopt});
    ASSERT_EQ(capabilities.palette, c.palette) << c.term;
    Screen screen;
    Renderer renderer;
    renderer.UseCapabilities(capabilities);
    renderer.UseControls(entry->controls);
    Emulator emulator(
        25, 80,
        capabilities.background_erase ? ErasedCells::kInColorsSet : ErasedCells::kInDefaultColors);
    renderer.StartBlank();
    std::string bytes = renderer.Render(screen);
    DrawMenuLikeScreen(screen);
    bytes += renderer.Render(screen);
    // Changes far apart on one row: a column-only move where there is one.
    Poke(screen, 4, 10, 'Z', 15, 1);
    Poke(screen, 4, 60, 'Z', 15, 1);
    bytes += renderer.Render(screen);
    emulator.Feed(bytes);
    EXPECT_TRUE(SameCells(screen, emulator, BlankForeground::kIgnored, c.palette)) << c.term;
    const Controls controls = ControlsIn(bytes);
    EXPECT_EQ(controls.column_move, !entry->controls.hpa.empty()) << c.term;
    if (!c.allowed.empty()) {
      for (int parameter : controls.parameters) {
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), parameter), c.allowed.end())
            << c.term << ": SGR " << parameter;
      }
    }
  }
}

// The looks the menu depends on without colours: the highlight and the
// buttons in reverse video, bright letters in bold, the rest plain.
TEST(RendererTest, WithoutColorsTheHighlightIsReversedAndBrightIsBold) {
  Screen screen;
  Renderer renderer;
  renderer.UsePalette(Palette::kMonochrome);
  Emulator emulator(25, 80);
  renderer.StartBlank();
  emulator.Feed(renderer.Render(screen));
  DrawMenuLikeScreen(screen);
  emulator.Feed(renderer.Render(screen));
  const struct {
    int row, col;
    bool bold, reverse;
  } cells[] = {{3, 6, false, true}, {3, 5, true, true},   {17, 71, false, true},
               {4, 5, true, false}, {4, 6, false, false}, {5, 6, false, true},
               {1, 1, true, false}, {20, 1, true, false}, {20, 3, false, false}};
  for (const auto& c : cells) {
    const Emulator::Shown shown = emulator.At(c.row, c.col);
    EXPECT_EQ(std::make_pair(shown.bold, shown.reverse), std::make_pair(c.bold, c.reverse))
        << c.row << "," << c.col;
    EXPECT_EQ(std::make_pair(shown.fg, shown.bg), std::make_pair(-1, -1));
  }
}

}  // namespace
}  // namespace pw::platform::terminal
