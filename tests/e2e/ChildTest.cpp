// Child programs at the real terminal: the listing, the DOS shell and what
// stays of their output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/Panes.h"
#include "platform/host/LocaleText.h"
#include "platform/machine/Keyboard.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/UpperCase.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminalGlyphs.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "shell/RunProgram.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

// The screen with the glyphs of the pane's rows that hold skipped (text
// that may change between two runs), so that only their colours count.
platform::Screen WithPaneText(platform::Screen screen, const Emulator& pane,
                              std::string_view skipped) {
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::string text;
    for (int col = 1; col <= platform::Screen::kCols; ++col)
      text += platform::GlyphUtf8(screen.At(row, col).ch);
    if (text.find(skipped) == std::string::npos) continue;
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const std::uint8_t attr = screen.At(row, col).attr;
      screen.SetColors(attr & 15, attr >> 4);
      screen.Locate(row, col);
      screen.Write(std::string(
          1, static_cast<char>(platform::CodeOf(pane.At(row, col).glyph).value_or('?'))));
    }
  }
  return screen;
}

// The child's plain output takes the colours of the screen it writes on:
// the listing shows on the program's blue screen as on the headless one.
TEST(EndToEndChildTest, DirectoryListingShowsInTheScreensColorsUntilAKey) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  std::ofstream(dir.path() / "alpha.txt") << "a";
  std::ofstream(dir.path() / "beta.doc") << "b";
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto listing = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1"); });
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });

  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  pane.Send("1");
  // The free space on the disk may change between the runs.
  const auto same = [&] {
    const auto cells = pane.Cells();
    return SameCells(WithPaneText(listing->screen(), *cells, "bytes free"), *cells,
                     kBlankForeground, kPanePalette);
  };
  EXPECT_TRUE(WaitFor([&] { return bool(same()); })) << same().message();
  EXPECT_NE(pane.Text().find("alpha.txt"), std::string::npos) << pane.Text();
  EXPECT_EQ(pane.Modes(), "1 0 0");
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// Every cell of the rows holding these texts shows in the colours fg on bg
// (the glyphs; blanks in bg only).
::testing::AssertionResult RowsShowIn(const Emulator& pane, const std::vector<std::string>& texts,
                                      int fg, int bg) {
  for (const std::string& text : texts) {
    int row = 1;
    while (row <= platform::Screen::kRows && pane.RowText(row).find(text) == std::string::npos)
      ++row;
    if (row > platform::Screen::kRows)
      return ::testing::AssertionFailure() << "no row shows " << text;
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const Emulator::Shown want =
          Expected({pane.At(row, col).glyph == U' ' ? std::uint8_t(' ') : std::uint8_t('x'),
                    platform::Attribute(fg, bg)},
                   kPanePalette);
      const Emulator::Shown got = pane.At(row, col);
      if (got.bg != want.bg || (got.glyph != U' ' && got.fg != want.fg)) {
        return ::testing::AssertionFailure()
               << "row " << row << " col " << col << " of " << pane.RowText(row) << ": fg "
               << got.fg << " bg " << got.bg;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The DOS shell has the terminal as the user's shell would: the cursor
// shown, no mouse reporting, lines typed with echo, in the screen's colours
// (on blue here); afterwards the program has it back.
TEST(EndToEndChildTest, DosShellGetsThePlainTerminal) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
  EXPECT_TRUE(WaitFor([&] { return pane.Modes() == "1 0 1"; })) << pane.Modes();
  pane.Send("exit");
  EXPECT_TRUE(pane.Shows("exit")) << pane.Text();
  EXPECT_TRUE(RowsShowIn(*pane.Cells(), {"Enter Exit to return", "exit"}, 14, 1));
  pane.Send("\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
}

// A full-screen program run from the DOS shell leaves the alternate screen
// on its way out, as it would at a plain shell prompt.
TEST(EndToEndChildTest, FullScreenProgramInTheShellLeavesTheMenuOnTheAlternateScreen) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
  pane.Send("printf '\\033[?1049h\\033[?1049l'; exit\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
}

// A job-control shell takes the terminal's foreground; killed, it cannot
// give it back, and the program must take it to go on.
TEST(EndToEndChildTest, DosShellKilledLeavesTheProgramInCharge) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Send("echo $$ > shell.pid\r");
  const pid_t shell = PidWrittenTo(dir.path() / "shell.pid");
  ASSERT_GT(shell, 0);
  ASSERT_EQ(::kill(shell, SIGKILL), 0);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen())) << pane.Text();
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// A child that stops itself with the terminal is continued, as nothing
// else could continue it; one that stops again at once is ended.
TEST(EndToEndChildTest, ChildThatStopsItselfDoesNotHangTheProgram) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Send("kill -STOP $$\r");
  pane.Send("echo on > alive\r");
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.path() / "alive"); }))
      << pane.Text();
  pane.Send("kill -STOP $$; kill -STOP $$\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen())) << pane.Text();
}

// Forty files list on one page.
void FortyFiles(const std::filesystem::path& dir) {
  for (int file = 0; file < 40; ++file) {
    char name[16];
    std::snprintf(name, sizeof name, "file%02d.txt", file);
    std::ofstream(dir / name) << "x";
  }
}

// The listing the user asked for stands until a key: a size change and a
// stop and continue leave it on the screen; the next screen is drawn whole.
TEST(EndToEndChildTest, ListingStaysThroughResizesAndAStop) {
  TempDir dir;
  FortyFiles(dir.path());
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });
  TmuxPane pane(dir.path(), false, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  const auto listed = [&] {
    const std::string text = pane.Text();
    return text.find("file00.txt") != std::string::npos &&
           text.find("file39.txt") != std::string::npos;
  };
  ASSERT_TRUE(listed()) << pane.Text();
  for (const auto& [cols, rows] : {std::pair{100, 30}, std::pair{80, 25}}) {
    pane.Resize(cols, rows);
    std::this_thread::sleep_for(300ms);  // a repaint would come within this
    EXPECT_TRUE(listed()) << cols << "x" << rows << "\n" << pane.Text();
  }
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(WaitFor([&] { return Stopped(pane.ProgramPid()); }));
  pane.Resume();
  ASSERT_TRUE(WaitFor([&] { return !Stopped(pane.ProgramPid()); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(listed()) << pane.Text();
  // Too small, nothing is painted over what the terminal keeps of the
  // listing; the notice comes with the program's own screen, at the key.
  pane.Resize(50, 15);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Text().find("Make the window"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("Press Any Key . . ."), std::string::npos) << pane.Text();
  pane.Send("x");
  ASSERT_TRUE(pane.Shows("(it is 50 x 15)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// A click acts on its press; some terminals send the release well after
// it, and a deliberate click is held for most of a second. Nothing of it
// shows on the listing or is typed into the DOS shell: the release comes
// as VTE sends it, after the program has turned reporting off as well.
TEST(EndToEndChildTest, LateReleaseOfTheClickReachesNoChild) {
  TempDir dir;
  std::ofstream(dir.path() / "alpha.txt") << "a";
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  const auto click_held = [&](int row, std::chrono::milliseconds held) {
    pane.Send(Sgr(20, row, true));
    std::this_thread::sleep_for(held);
    pane.Send(Sgr(20, row, false));
  };
  click_held(4, 150ms);  // Display directory
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(pane.Text().find(";21;5"), std::string::npos) << pane.Text();
  pane.Send("x");
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  click_held(9, 800ms);  // Shell to DOS
  ASSERT_TRUE(pane.Shows("Enter Exit to return")) << pane.Text();
  pane.Send("echo \"[$((6 * 7))]\"\r");
  // Only the output says 42; a slow shell prints its prompt before it.
  EXPECT_TRUE(pane.Shows("[42]")) << pane.Text();
  EXPECT_EQ(pane.Text().find(";21;10"), std::string::npos) << pane.Text();
  pane.Send("exit\r");
  EXPECT_TRUE(pane.Shows("Quit program")) << pane.Text();
}

// Whatever a child leaves on the terminal, the menu is drawn over it whole:
// a listing of two pages that has scrolled over every row, and a shell
// that paints the screen in colours of its own and leaves the cursor
// elsewhere. Under xterm-256color the program erases in the colours set,
// under tmux-256color it draws every blank.
TEST(EndToEndChildTest, MenuIsDrawnWholeOverWhatAChildLeft) {
  TempDir dir;
  for (int file = 0; file < 150; ++file)
    std::ofstream(dir.path() / ("f" + std::to_string(file) + ".txt")) << "x";
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    TmuxPane pane(dir.path(), true, 80, 25, {}, {}, term);
    ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
    pane.Send("1");
    ASSERT_TRUE(pane.Shows("Press any key to continue . . .")) << pane.Text();
    pane.Send(" ");
    ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
    pane.Send("x");
    EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("printf '\\033[1;31;42m\\033[2J\\033[12;30Hred on green'; exit\r");
    EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
  }
}

// Stopped and continued at the interpreter's own page pause, the listing
// still goes on at one key, and the key does not echo.
TEST(EndToEndChildTest, StopAtTheInterpretersPagePause) {
  TempDir dir;
  for (int file = 0; file < 150; ++file)
    std::ofstream(dir.path() / ("f" + std::to_string(file) + ".txt")) << "x";
  TmuxPane pane(dir.path(), false, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  ASSERT_TRUE(pane.Shows("Press any key to continue . . .")) << pane.Text();
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(WaitFor([&] { return Stopped(pane.ProgramPid()); }));
  pane.Resume();
  ASSERT_TRUE(WaitFor([&] { return !Stopped(pane.ProgramPid()); }));
  EXPECT_TRUE(WaitFor([&] {
    const std::string settings = pane.Settings();
    return settings.find("-icanon") != std::string::npos &&
           settings.find("-echo ") != std::string::npos;
  })) << pane.Settings();
  pane.Send(" ");
  EXPECT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
}

}  // namespace
}  // namespace pw::test
