// The manual viewer: its page on the screen, paging, search and leaving,
// and the colours it takes from the home directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "companions/pwman/HomeColors.h"
#include "companions/pwman/Viewer.h"
#include "platform/machine/Keyboard.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/Renderer.h"
#include "settings/Settings.h"
#include "settings/SettingsMachine.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"
#include "support/TestMachine.h"

namespace pw::manual {
namespace {

using platform::Key;
using test::Attr;
namespace scan = platform::scan;

// A manual of 60 lines: a heading, then "line 1" ... "line 59", with
// "Alpha" once on line 5 and twice on line 40.
class SixtyLines {
 public:
  SixtyLines() {
    texts_.push_back("HEADING");
    for (int i = 1; i < 60; ++i) texts_.push_back("    line " + std::to_string(i));
    texts_[5] += " Alpha";
    texts_[40] += " alpha ALPHAs";
    for (std::size_t i = 0; i < texts_.size(); ++i) lines_.push_back({i == 0, texts_[i]});
  }
  // The span points into lines_, so the SixtyLines must live as long as the span is used. Each
  // test therefore declares the manual before its viewer.
  std::span<const ManualLine> lines() const { return lines_; }

 private:
  std::vector<std::string> texts_;
  std::vector<ManualLine> lines_;
};

// The page of a window of 25 rows.
constexpr int kFullPage = 22;

// A character key carries its byte and a zero code, an extended key the reverse, the way DOS
// reports arrows and function keys. The cast is needed because braces refuse to narrow a char to
// an unsigned byte.
Key Char(char c) { return {static_cast<std::uint8_t>(c), 0}; }
Key Ext(std::uint8_t code) { return {0, code}; }

// Each character goes to the viewer as its own key press, so control characters in the text act as
// keys: \b mends, \r sends the search and \x1b gives it up.
void Type(Viewer& viewer, std::string_view text) {
  for (char c : text) viewer.Take(Char(c));
}

TEST(ManualViewer, DrawsAFramedPageInTheHomeColors) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {14, 1}, "Paperwren Manual");
  platform::Screen screen;
  viewer.Draw(screen);
  // The rows start at screen row 1 when no first_row is given. A {H:...} span is checked against
  // the colour under that letter in keys, the rest against default_attr: the heading is 15 on the
  // page's background 1, the plain text 14 on 1.
  EXPECT_TRUE(test::ScreenShows(screen, {.rows = R"(
╔═════════════════════════════╡ Paperwren Manual ╞═════════════════════════════╗
║ {H:HEADING                                                                     } ║
║     line 1                                                                   ║
)",
                                         .keys = {{'H', Attr(15, 1)}},
                                         .default_attr = Attr(14, 1)}));
  EXPECT_TRUE(test::ScreenShows(screen, {.first_row = 23,
                                         .rows = R"(
║     line 21                                                                  ║
╚═══════════════════════════════════════════════════════╡ Lines 1-22 of 60 ╞═══╝
{K:  ↑↓ PgUp PgDn: move  / ?: search  n: next  N: previous  h: keys  Esc Q: leave  }
)",
                                         .keys = {{'K', Attr(15, 14)}},
                                         .default_attr = Attr(14, 1)}));
  EXPECT_FALSE(screen.CursorVisible());
  // Where a screen reader starts reading: the top line shown.
  EXPECT_EQ(std::make_pair(screen.CursorRow(), screen.CursorCol()), std::make_pair(2, 3));
}

TEST(ManualViewer, KeysAndTheWheelMoveThePageWithinTheText) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int wheel;
    int top;
  };
  const int last = 60 - kFullPage;
  const Case cases[] = {
      {"down", {Ext(scan::kDown), Ext(scan::kDown)}, 0, 2},
      {"up at the start stays", {Ext(scan::kUp)}, 0, 0},
      {"page down", {Ext(scan::kPgDn)}, 0, 22},
      {"space pages down", {Char(' ')}, 0, 22},
      {"page down stops at the last page",
       {Ext(scan::kPgDn), Ext(scan::kPgDn), Ext(scan::kPgDn)},
       0,
       last},
      {"end, then up", {Ext(scan::kEnd), Ext(scan::kUp)}, 0, last - 1},
      {"page up from the end", {Ext(scan::kEnd), Ext(scan::kPgUp)}, 0, last - 22},
      {"home", {Ext(scan::kEnd), Ext(scan::kHome)}, 0, 0},
      // The keys of less and vi beside them.
      {"j and k", {Char('j'), Char('j'), Char('j'), Char('k')}, 0, 2},
      {"k at the start stays", {Char('k')}, 0, 0},
      {"G, then b", {Char('G'), Char('b')}, 0, last - 22},
      {"b at the start stays", {Char('b')}, 0, 0},
      {"G, then g", {Char('G'), Char('g')}, 0, 0},
      {"wheel towards the end", {}, 2, 2 * Viewer::kWheelRows},
      {"wheel up at the start", {}, -1, 0},
      {"other keys do nothing", {Char('x'), Ext(scan::kF1), Char('\r')}, 0, 0},
  };
  for (const Case& c : cases) {
    SixtyLines manual;
    Viewer viewer(manual.lines(), {}, "Manual");
    for (const Key& key : c.keys) viewer.Take(key);
    viewer.Wheel(c.wheel);
    EXPECT_EQ(viewer.pager().top(), c.top) << c.name;
    EXPECT_FALSE(viewer.left()) << c.name;
  }
}

TEST(ManualViewer, EscQAndCtrlCLeave) {
  // A fresh viewer for each key, so that each must make left() true by itself. \x1b is Esc and
  // \x03 is Ctrl+C; the failure message prints the number because those two have no visible form.
  for (char key : {'\x1b', 'q', 'Q', '\x03'}) {
    SixtyLines manual;
    Viewer viewer(manual.lines(), {}, "Manual");
    viewer.Take(Char(key));
    EXPECT_TRUE(viewer.left()) << int(key);
  }
}

TEST(ManualViewer, SearchFindsEitherCaseGoesOnWithNAndRoundTheEnd) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {7, 0}, "Manual");
  platform::Screen screen;
  viewer.Take(Char('/'));
  Type(viewer, "alphx\b");  // a slip mended with backspace
  viewer.Draw(screen);
  EXPECT_TRUE(test::ScreenShows(
      screen, {.first_row = 25, .rows = "{K: Search for: alph}", .keys = {{'K', Attr(15, 7)}}}));
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorCol(), 18);

  viewer.Take(Char('\r'));
  EXPECT_EQ(viewer.pager().match(), (Match{5, 11, 4}));
  EXPECT_EQ(viewer.pager().top(), 5);
  viewer.Draw(screen);
  EXPECT_TRUE(test::ScreenShows(
      screen, {.first_row = 2, .rows = "║     line 5 {M:Alph}a", .keys = {{'M', Attr(15, 7)}}}));
  EXPECT_FALSE(screen.CursorVisible());

  // Two places on line 40, then round to line 5; the last page cannot
  // scroll further, so line 40 shows lower on it.
  const std::vector<Match> next = {{40, 12, 4}, {40, 18, 4}, {5, 11, 4}};
  for (const Match& match : next) {
    viewer.Take(Char('n'));
    EXPECT_EQ(viewer.pager().match(), match);
  }
  viewer.Take(Char('N'));
  EXPECT_EQ(viewer.pager().top(), 60 - kFullPage);
  EXPECT_FALSE(viewer.left());
}

TEST(ManualViewer, QuestionMarkSearchesBackwardWithNBackAndNForward) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {7, 0}, "Manual");
  platform::Screen screen;
  viewer.Take(Char('G'));  // the page shows lines 38-59
  viewer.Take(Char('?'));
  Type(viewer, "alpha");
  viewer.Draw(screen);
  EXPECT_TRUE(test::ScreenShows(
      screen,
      {.first_row = 25, .rows = "{K: Search backward for: alpha}", .keys = {{'K', Attr(15, 7)}}}));
  // The backward search starts above the top line, 38, and not at the end of the page. Were it to
  // start there, it would stop at {40, 18} first.
  viewer.Take(Char('\r'));
  // Above the page first: line 5, though line 40 stands on the page.
  EXPECT_EQ(viewer.pager().match(), (Match{5, 11, 5}));
  EXPECT_EQ(viewer.pager().top(), 5);
  // n goes on backward, round the start to the end; N turns forward.
  const std::vector<std::pair<char, Match>> steps = {
      {'n', {40, 18, 5}}, {'n', {40, 12, 5}}, {'n', {5, 11, 5}},
      {'N', {40, 12, 5}}, {'N', {40, 18, 5}},
  };
  for (const auto& [key, match] : steps) {
    viewer.Take(Char(key));
    EXPECT_EQ(viewer.pager().match(), match) << key;
  }
  // After a forward search, N is the place before.
  viewer.Take(Char('/'));
  Type(viewer, "alpha\r");
  EXPECT_EQ(viewer.pager().match(), (Match{40, 12, 5}));
  viewer.Take(Char('N'));
  EXPECT_EQ(viewer.pager().match(), (Match{5, 11, 5}));
  viewer.Take(Char('n'));
  EXPECT_EQ(viewer.pager().match(), (Match{40, 12, 5}));
}

TEST(ManualViewer, HShowsTheKeysUntilTheNextKey) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {14, 1}, "Manual");
  platform::Screen screen;
  viewer.Take(Char('h'));
  viewer.Draw(screen);
  // Row 5 normally holds index 3. The box starts in column 10 and is drawn over the page, so the
  // first letters of the lines, "lin", still show to its left.
  EXPECT_TRUE(test::ScreenShows(screen, {.first_row = 5,
                                         .rows = R"(
║     lin┌──────────────────────────────────────────────────────────────┐
║     lin│ Keys of the manual                                           │
)",
                                         .default_attr = Attr(14, 1)}));
  EXPECT_TRUE(test::ScreenShows(screen, {.first_row = 8,
                                         .rows = R"(
║     lin│ ↑ or k, ↓ or j           a line up, down                     │
║     lin│ PgUp or b, PgDn or Space a page up, down                     │
)",
                                         .default_attr = Attr(14, 1)}));
  // The key that closes the help does nothing else.
  viewer.Take(Char('q'));
  // The first q is used up by closing the help, so the viewer is still open and the page is whole
  // again after the next Draw. Only the second q reaches the viewer as the key to leave.
  EXPECT_FALSE(viewer.left());
  viewer.Draw(screen);
  EXPECT_TRUE(test::ScreenShows(
      screen, {.first_row = 5, .rows = "║     line 3  ", .default_attr = Attr(14, 1)}));
  viewer.Take(Char('q'));
  EXPECT_TRUE(viewer.left());
}

TEST(ManualViewer, SearchThatFindsNothingSaysSoAndEscCancelsTyping) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {7, 0}, "Manual");
  platform::Screen screen;
  viewer.Take(Char('n'));  // nothing searched yet
  viewer.Draw(screen);
  // The message takes the place of the key row, centred on 80 columns: 28 characters after 26
  // spaces.
  EXPECT_TRUE(test::ScreenShows(
      screen, {.first_row = 25,
               .rows = "{K:                          Press / or ? to search first}",
               .keys = {{'K', Attr(15, 7)}}}));

  viewer.Take(Ext(scan::kPgDn));
  // F opens a search as well. Without a prompt open, the letters of "zebra" would count as page
  // keys, and its b would page up from 22 to 0, which the check of top() below would catch.
  viewer.Take(Char('F'));
  Type(viewer, "zebra\r");
  viewer.Draw(screen);
  EXPECT_TRUE(
      test::ScreenShows(screen, {.first_row = 25,
                                 .rows = "{K:                                Not found: zebra}",
                                 .keys = {{'K', Attr(15, 7)}}}));
  EXPECT_EQ(viewer.pager().top(), 22);

  // Esc while typing gives up the search and does not leave.
  viewer.Take(Char('/'));
  // The word "line" stands in the text many times, so a search that was carried out would move the
  // page. The top still at 22 shows that Esc dropped it, and the key row comes back in place of
  // both prompt and message.
  Type(viewer, "line\x1b");
  EXPECT_FALSE(viewer.left());
  EXPECT_EQ(viewer.pager().top(), 22);
  viewer.Draw(screen);
  EXPECT_TRUE(test::ScreenShows(
      screen, {.first_row = 25, .rows = "{K:  ↑↓ PgUp}", .keys = {{'K', Attr(15, 7)}}}));
}

// What a window of that many rows (0: a size not known) shows of the
// viewer fitted to it, as the terminal's renderer sends the screen.
std::unique_ptr<test::Emulator> WindowShowing(Viewer& viewer, int rows) {
  viewer.FitWindow(rows);
  platform::Screen screen;
  viewer.Draw(screen);
  platform::terminal::Renderer renderer;
  renderer.UseWindowSize(rows, rows == 0 ? 0 : platform::Screen::kCols);
  renderer.RepaintAll(screen);
  auto window = std::make_unique<test::Emulator>(std::max(rows, platform::Screen::kRows),
                                                 platform::Screen::kCols);
  window->Feed(renderer.Render(screen));
  return window;
}

std::string Times(int count, std::string_view piece) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// A row of the page: the text between the frame's sides.
std::string PageRow(const std::string& text) {
  return "║ " + text + std::string(76 - text.size(), ' ') + " ║";
}

// The frame's bottom edge with the place, which ends in column 76.
std::string BottomEdge(const std::string& place) {
  return "╚" + Times(71 - static_cast<int>(place.size()), "═") + "╡ " + place + " ╞═══╝";
}

// A window of any height from the fewest rows up shows the title, a page
// as tall as it allows, the place and the key line, one below the other;
// a page down moves by that page, and the key help stands on it.
TEST(ManualViewer, TheWindowsHeightGivesThePage) {
  const std::string title = "╔" + Times(34, "═") + "╡ Manual ╞" + Times(34, "═") + "╗";
  const std::string key_line =
      "  ↑↓ PgUp PgDn: move  / ?: search  n: next  N: previous  h: keys  Esc Q: leave  ";
  struct Case {
    int window_rows;
    int page;
    int help_top;  // the key help's top row, in the middle of the page
  };
  const Case cases[] = {
      {0, 22, 5}, {30, 22, 5}, {25, 22, 5}, {24, 21, 5}, {23, 20, 4}, {18, 15, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.window_rows) + " rows");
    SixtyLines manual;
    Viewer viewer(manual.lines(), {7, 1}, "Manual");
    auto window = WindowShowing(viewer, c.window_rows);
    EXPECT_EQ(viewer.pager().page_rows(), c.page);
    EXPECT_EQ(window->RowText(1), title);
    EXPECT_EQ(window->RowText(2), PageRow("HEADING"));
    EXPECT_EQ(window->RowText(c.page + 1), PageRow("    line " + std::to_string(c.page - 1)));
    EXPECT_EQ(window->RowText(c.page + 2),
              BottomEdge("Lines 1-" + std::to_string(c.page) + " of 60"));
    EXPECT_EQ(window->RowText(c.page + 3), key_line);
    for (int row = c.page + 4; row <= c.window_rows; ++row)
      EXPECT_EQ(window->RowText(row), std::string(80, ' ')) << row;

    viewer.Take(Ext(scan::kPgDn));
    window = WindowShowing(viewer, c.window_rows);
    const std::string second_page = BottomEdge("Lines " + std::to_string(c.page + 1) + "-" +
                                               std::to_string(2 * c.page) + " of 60");
    EXPECT_EQ(window->RowText(2), PageRow("    line " + std::to_string(c.page)));
    EXPECT_EQ(window->RowText(c.page + 2), second_page);

    viewer.Take(Char('h'));
    window = WindowShowing(viewer, c.window_rows);
    EXPECT_EQ(window->At(c.help_top, 10).glyph, U'┌') << window->RowText(c.help_top);
    EXPECT_EQ(window->At(c.help_top + 14, 10).glyph, U'└') << window->RowText(c.help_top + 14);
    EXPECT_EQ(window->Cursor(), std::make_pair(c.help_top + 1, 12));
    EXPECT_EQ(window->RowText(c.page + 2), second_page);
    EXPECT_EQ(window->RowText(c.page + 3), key_line);
  }
}

// The window made shorter and taller while the viewer runs: the top line
// stays where the text allows, the last page stays full, and the keys page
// by the page of the moment.
TEST(ManualViewer, ASizeChangeKeepsTheTopLineAndAFullLastPage) {
  SixtyLines manual;
  Viewer viewer(manual.lines(), {7, 1}, "Manual");
  viewer.Take(Ext(scan::kPgDn));
  auto window = WindowShowing(viewer, 23);
  EXPECT_EQ(window->RowText(2), PageRow("    line 22"));
  EXPECT_EQ(window->RowText(22), BottomEdge("Lines 23-42 of 60"));
  viewer.Take(Ext(scan::kPgDn));  // the last page: 20 lines from line 40
  EXPECT_EQ(viewer.pager().top(), 40);
  window = WindowShowing(viewer, 25);
  EXPECT_EQ(window->RowText(24), BottomEdge("Lines 39-60 of 60"));
  window = WindowShowing(viewer, 18);
  EXPECT_EQ(window->RowText(17), BottomEdge("Lines 39-53 of 60"));
  viewer.Take(Char('b'));
  EXPECT_EQ(viewer.pager().top(), 23);
  window = WindowShowing(viewer, 24);
  EXPECT_EQ(window->RowText(2), PageRow("    line 23"));
  EXPECT_EQ(window->RowText(23), BottomEdge("Lines 24-44 of 60"));
}

// The viewer takes the colours the program draws with: the same files give
// the program's ForeColor on BackColor after its start-up and the viewer's
// pair, the home directory moved by PAPRWREN.CFG included.
TEST(HomeColors, TheProgramsColors) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // on drive D:, which PAPRWREN names
    ViewerColors colors;
  };
  // The third line of PAPRWREN.CFG names the home directory. File names are joined to it as it
  // stands, so "D:\OTHER" without a closing backslash leads to D:\OTHERCOLOR.DAT, as a case below
  // shows.
  const std::string moved = "0\r\n0\r\nD:\\OTHER\\\r\n\r\n\r\n\r\n";
  // The file gives the foreground, then the background. Backgrounds 8-15 lose 8, so 14 on 9
  // becomes 14 on 1, and 1 on 9 would be 1 on 1. Text that would vanish in its background, a
  // foreground above 15 or an unreadable number gives 7 on 0. A missing second number counts as 0.
  const Case cases[] = {
      {"the saved pair", {{"HOME/COLOR.DAT", " 14 \r\n 1 \r\n"}}, {14, 1}},
      {"a background of 8-15, the colour it shows",
       {{"HOME/COLOR.DAT", " 14 \r\n 9 \r\n"}},
       {14, 1}},
      {"black on grey", {{"HOME/COLOR.DAT", "0\n7\n"}}, {0, 7}},
      {"no file", {}, {7, 0}},
      {"one colour on itself", {{"HOME/COLOR.DAT", " 3 \r\n 3 \r\n"}}, {7, 0}},
      {"text in its own background", {{"HOME/COLOR.DAT", " 1 \r\n 9 \r\n"}}, {7, 0}},
      {"a foreground beyond 15", {{"HOME/COLOR.DAT", " 16 \r\n 1 \r\n"}}, {7, 0}},
      {"only one number: on black", {{"HOME/COLOR.DAT", " 14 \r\n"}}, {14, 0}},
      {"no numbers", {{"HOME/COLOR.DAT", "blue\r\nyellow\r\n"}}, {7, 0}},
      {"a number beyond 16 bits", {{"HOME/COLOR.DAT", "99999\r\n1\r\n"}}, {7, 0}},
      {"the home moved by PAPRWREN.CFG",
       {{"HOME/PAPRWREN.CFG", moved},
        {"HOME/COLOR.DAT", " 2 \r\n 3 \r\n"},
        {"OTHER/COLOR.DAT", " 14 \r\n 9 \r\n"}},
       {14, 1}},
      {"a moved home without its backslash",
       {{"HOME/PAPRWREN.CFG", "0\r\n0\r\nD:\\OTHER\r\n"},
        {"OTHER/COLOR.DAT", " 2 \r\n 3 \r\n"},
        {"OTHERCOLOR.DAT", " 15 \r\n 4 \r\n"}},
       {15, 4}},
      {"a configuration file too short to move it",
       {{"HOME/PAPRWREN.CFG", "0\r\n0\r\n"}, {"HOME/COLOR.DAT", " 2 \r\n 3 \r\n"}},
       {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PAPRWREN in other letters' case, without its closing backslash.
    const settings_test::Variables home{{"PAPRWREN", "d:\\home"}};
    settings_test::SettingsMachine program(home);
    // HOME is made for every case, because the one without files must find an existing directory
    // that holds no COLOR.DAT.
    std::filesystem::create_directories(program.DriveD() / "HOME");
    for (const auto& [name, bytes] : c.files) test::WriteBytes(program.DriveD() / name, bytes);
    // The order matters: the environment gives the home directory, the configuration may move it,
    // and the colours are read from wherever it then is.
    LoadEnvironment(program.program);
    LoadConfig(program.program);
    LoadColors(program.program);

    // The viewer's side gets its own Dos over the same drive and variables, so HomeColors finds
    // the pair from the files and takes nothing from the Program loaded above.
    platform::Dos dos(settings_test::SettingsEnvironment(program.DriveD(), home), program.Home());
    const ViewerColors viewer = HomeColors(dos);
    // The table fixes the expected pair and the next check compares it with the program's state.
    // The second alone would still pass if both sides went wrong in the same way.
    EXPECT_EQ(viewer, c.colors);
    EXPECT_EQ(viewer,
              (ViewerColors{program.program.state.ForeColor, program.program.state.BackColor}));
  }
}

TEST(HomeColors, WithoutPaprwrenTheCurrentDirectory) {
  test::TempDir dir;
  test::WriteBytes(dir.path() / "COLOR.DAT", " 2 \r\n 4 \r\n");
  // The environment is empty, so PAPRWREN is not set and the file is looked for in the directory
  // the Dos starts in.
  platform::Dos dos(platform::Environment(), dir.path());
  EXPECT_EQ(HomeColors(dos), (ViewerColors{2, 4}));
}

}  // namespace
}  // namespace pw::manual
