// What the pane shows: the headless machine's screens cell for cell, in every
// terminal type and locale, with the cursor on what is active and every kind
// of host name.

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

struct EndToEndCase {
  const char* name;
  bool mouse;
  std::string typed;                             // bytes sent into the pane
  std::function<void(HeadlessMachine&)> script;  // the same input for the headless machine
  std::string color_file = {};                   // COLOR.DAT in the start directory, if any
  Palette palette = kPanePalette;                // kTerminal: PWPALETTE=terminal
};

void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.name; }

class EndToEndTest : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEndTest, TerminalShowsWhatTheHeadlessMachineShows) {
  const EndToEndCase& c = GetParam();
  TempDir dir;
  if (!c.color_file.empty())
    std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << c.color_file;
  const auto first = RunHeadlessIn(dir.path(), c.mouse, [](HeadlessMachine&) {});
  const auto after_keys = RunHeadlessIn(dir.path(), c.mouse, c.script);

  std::vector<std::string> settings;
  if (c.palette == Palette::kTerminal) settings.push_back("PWPALETTE=terminal");
  TmuxPane pane(dir.path(), c.mouse, 80, 25, settings);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen(), c.palette));
  EXPECT_EQ(pane.Modes(), c.mouse ? "1 1 0" : "1 0 0");
  if (c.typed.empty()) return;
  pane.Send(c.typed);
  // The keys must show, or the comparison below would pass before they came.
  ASSERT_FALSE(SameCells(first->screen(), *EmulatorShowing(after_keys->screen())));
  EXPECT_TRUE(PaneComesToShow(pane, after_keys->screen(), c.palette));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndToEndTest,
    ::testing::Values(
        EndToEndCase{"FirstScreen", false, "", [](HeadlessMachine&) {}},
        EndToEndCase{"FirstScreenWithMouse", true, "", [](HeadlessMachine&) {}},
        EndToEndCase{"FirstScreenInBrightColors", false, "", [](HeadlessMachine&) {},
                     kYellowOnBlue},
        EndToEndCase{"FirstScreenInTheTerminalsColors", false, "", [](HeadlessMachine&) {},
                     kYellowOnBlue, Palette::kTerminal},
        EndToEndCase{"PullDownInRedOnCyan", false, "\x1b[C",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kRight); }, " 4 \r\n 3 \r\n"},
        EndToEndCase{"PullDownInTheTerminalsColors", false, "\x1b[C",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kRight); }, "",
                     Palette::kTerminal},
        EndToEndCase{"ArrowsBothCursorKeyModes", false, "\x1b[C\x1bOC\x1b[B\x1bOB\x1b[A",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight).Press(platform::scan::kRight);
                       m.Press(platform::scan::kDown)
                           .Press(platform::scan::kDown)
                           .Press(platform::scan::kUp);
                     }},
        EndToEndCase{"LeftWrapsToTheLastMenu", false, "\x1b[D",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kLeft); }},
        // Taken for plain arrows, the modified ones would move through the
        // menus; Esc with a letter or an arrow (Alt, or a held-back Esc) is
        // both keys: back to the File menu, then the key.
        EndToEndCase{"FunctionKeysAndModifiedArrowsChangeNothingEscWithAKeyIsBoth", false,
                     "\x1b[C\x1b[15~\x1b[24~\x1bOP\x1b[[A\x1b"
                     "f"
                     "\x1b[1;5C\x1b[1;5B\x1b[1;3B\x1b[1;3C\x1b\x1b[B",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight)
                           .Press(63)
                           .Press(134)
                           .Press(59)
                           .Press(59)
                           .Type(
                               "\x1b"
                               "f");
                       m.Press(116).Press(145).Press(160).Press(157).Type("\x1b").Press(
                           platform::scan::kDown);
                     }},
        // Esc leaves the menu bar, which opens again on the File menu, where
        // the digit that came with it chooses.
        EndToEndCase{"EscThenADigitGivesBothKeys", false,
                     "\x1b[C\x1b"
                     "2",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight)
                           .Type(
                               "\x1b"
                               "2");
                     }},
        EndToEndCase{"HotKeyAndDigit", false, "p1", [](HeadlessMachine& m) { m.Type("p1"); }},
        EndToEndCase{"MouseClickOnATitle", true, Sgr(10, 1, true) + Sgr(10, 1, false),
                     [](HeadlessMachine& m) { m.Click(10, 1); }}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) {
      return std::string(info.param.name);
    });

// Each TERM drawn by its own entry inside tmux: a VT100 gets the PC's
// monochrome rendering, the highlight in reverse video; the Linux console's
// and cons25's entries (cons25 with a column move of its own) and
// rxvt-unicode's the PC's colours, which tmux answers it shows; a terminal
// that cannot move its cursor gets a message instead.
TEST(EndToEndTerminalTypeTest, EachTermIsDrawnByItsEntryAndDumbIsRefused) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  for (const auto& [term, palette] :
       {std::pair{"vt100", Palette::kMonochrome}, std::pair{"linux", kPanePalette},
        std::pair{"cons25", kPanePalette}, std::pair{"rxvt-unicode-256color", kPanePalette}}) {
    SCOPED_TRACE(term);
    TmuxPane pane(dir.path(), false, 80, 25, {}, {}, term);
    EXPECT_TRUE(PaneComesToShow(pane, first->screen(), palette));
    pane.Send("\x1b[C");
    EXPECT_TRUE(PaneComesToShow(pane, menu->screen(), palette));
  }
  TmuxPane dumb(dir.path(), false, 80, 25, {}, {}, "dumb");
  EXPECT_TRUE(
      dumb.Shows("paperwren: TERM=dumb cannot move the cursor; it needs a terminal that can"));
  EXPECT_TRUE(dumb.Shows("[exit 2]"));
}

// What a terminal shows of a screen drawn in ASCII with the alternate
// character set of term's entry.
std::unique_ptr<Emulator> EmulatorShowingInAscii(platform::Screen& screen, const std::string& term,
                                                 Palette palette) {
  platform::terminal::Renderer renderer;
  renderer.UsePalette(palette);
  renderer.UseGlyphs(platform::terminal::TerminalGlyphs(
      platform::LocaleText("ANSI_X3.4-1968"),
      platform::terminal::ReadTerminfo(term)->controls.alternate));
  renderer.RepaintAll(screen);
  auto emulator = std::make_unique<Emulator>(25, 80);
  emulator->Feed(renderer.Render(screen));
  return emulator;
}

// Every cell of have as in want (the foreground of blanks aside).
::testing::AssertionResult SameShown(const Emulator& want, const Emulator& have) {
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const Emulator::Shown w = want.At(row, col), h = have.At(row, col);
      const bool blanks = w.glyph == U' ' && h.glyph == U' ';
      if (blanks ? w.bg == h.bg : w == h) continue;
      return ::testing::AssertionFailure()
             << "row " << row << " col " << col << "\n  want: " << want.RowText(row)
             << "\n  have: " << have.RowText(row);
    }
  }
  return ::testing::AssertionSuccess();
}

struct PosixLocaleCase {
  const char* name;
  std::string term;  // the program's TERM
  Palette palette;   // the palette it draws in there
  bool in_gnu_screen;
};

void PrintTo(const PosixLocaleCase& c, std::ostream* out) { *out << c.name; }

class EndToEndPosixLocaleTest : public ::testing::TestWithParam<PosixLocaleCase> {};

// Started with no locale (as su - and a bare container start programs), in
// tmux and in GNU screen in the same locale: the frames, the shading, a
// pull-down, the quit box and the manual viewer are drawn whole from the
// terminal's alternate character set, the double lines as single ones.
TEST_P(EndToEndPosixLocaleTest, FramesAreDrawnWholeFromTheAlternateCharacterSet) {
  const PosixLocaleCase& c = GetParam();
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto quit_box = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight).Press(platform::scan::kLeft).Type("7");
  });
  const GnuScreen screen("");
  TmuxPane pane(dir.path(), false, 80, 25, {}, c.in_gnu_screen ? screen.command() : "", c.term,
                false, "");
  const auto comes_to_show = [&](HeadlessMachine& machine) {
    const auto want = EmulatorShowingInAscii(machine.screen(), c.term, c.palette);
    const auto same = [&] { return SameShown(*want, *pane.Cells()); };
    if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
    return same();
  };
  ASSERT_TRUE(comes_to_show(*first));
  // Lines, not the letters that name them in the alternate set.
  EXPECT_EQ(pane.Cells()->At(1, 1).glyph, U'\u250C');
  EXPECT_EQ(pane.Cells()->At(13, 1).glyph, U'\u2592');
  pane.Send("\x1b[C");
  EXPECT_TRUE(comes_to_show(*menu));
  pane.Send("\x1b[D7");
  EXPECT_TRUE(comes_to_show(*quit_box));
  // No, then Help, Read manual.
  pane.Send("nh2");
  ASSERT_TRUE(pane.Shows("Manual")) << pane.Text();
  const auto viewer = pane.Cells();
  for (int col = 2; col <= 4; ++col)
    EXPECT_EQ(viewer->At(1, col).glyph, U'\u2500') << viewer->RowText(1);
  EXPECT_EQ(viewer->At(1, 1).glyph, U'\u250C') << viewer->RowText(1);
  pane.Send("\x1b");
  EXPECT_TRUE(comes_to_show(*first));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EndToEndPosixLocaleTest,
    ::testing::Values(PosixLocaleCase{"Tmux", "tmux-256color", kPanePalette, false},
                      PosixLocaleCase{"Vt100", "vt100", Palette::kMonochrome, false},
                      PosixLocaleCase{"GnuScreen", "screen", Palette::kTerminal, true}),
    [](const ::testing::TestParamInfo<PosixLocaleCase>& info) {
      return std::string(info.param.name);
    });

// Started in a directory of each kind of name, the program lists it,
// changes below it by the name the menu shows, learns where the DOS shell
// ended, and quits with status 0.
TEST(EndToEndHostNamesTest, EveryKindOfNameWorksAtTheTerminal) {
  const char* const names[] = {
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B",  // Документы
      "emoji\xF0\x9F\x98\x80",
      "a>b|c \"d\"",
      "bad\xFF",
  };
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    TempDir parent, own;
    const std::filesystem::path dir = parent.path() / name;
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "inside.txt") << "x";
    const std::string dos = DosPathOf(parent.path()) + "\\" + platform::DosSpelling(name);
    const std::string typed = platform::UpperCase(dos);
    TmuxPane pane(dir, false);
    ASSERT_TRUE(pane.Shows("[" + platform::HostSpelling(typed) + "]")) << pane.Text();
    pane.Send("1");
    EXPECT_TRUE(pane.Shows(" Directory of " + platform::HostSpelling(dos) + " ")) << pane.Text();
    EXPECT_TRUE(pane.Shows("inside.txt")) << pane.Text();
    pane.Send("x3");
    ASSERT_TRUE(pane.Shows("Enter new directory:")) << pane.Text();
    pane.Send(typed + "\\SUB\r");
    EXPECT_TRUE(pane.Shows("[" + platform::HostSpelling(typed) + "\\SUB]")) << pane.Text();
    // The shell starts in sub; where it ends is where the next one starts.
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("cd ..\rExit\r");
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("pwd > " + Quoted((own.path() / "where").string()) + "; exit\r");
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    std::string where;
    std::getline(std::ifstream(own.path() / "where"), where);
    EXPECT_EQ(where, dir.string());
    EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
  }
}

// Screen readers, braille displays and magnifiers follow the terminal's
// cursor: it stands on what is active, hidden unless PWCURSOR=show.
TEST(EndToEndCursorTest, CursorStandsOnWhatIsActive) {
  struct Step {
    const char* name;
    std::string typed;
    std::string shows;    // a text the step's screen shows, if any
    std::string cursor;   // tmux's "x,y", 0-based
    bool typing = false;  // a line is typed: the cursor shows in any case
  };
  const Step steps[] = {
      {"the File menu open: entry 1's number", "", "Quit program", "1,4"},
      {"Down: entry 2's number", "\x1b[B", "", "1,5"},
      {"Right: the Printer menu's entry 1", "\x1b[C", "Send Formfeed", "4,4"},
      {"the quit question: YES",
       "\x1b"
       "7",
       "quit (Y/N)?", "69,15"},
      {"the colour screen: the input point", "ns4", "foreground color (0-15):", "49,20", true},
      {"the viewer: the top line shown", "7\r0\ry\rn\rh2", "Lines 1-22", "2,1"},
  };
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "PWCURSOR=show" : "PWCURSOR unset");
    TempDir dir;
    std::vector<std::string> settings;
    if (shown) settings.push_back("PWCURSOR=show");
    TmuxPane pane(dir.path(), true, 80, 25, settings);
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      pane.Send(step.typed);
      if (!step.shows.empty()) {
        ASSERT_TRUE(pane.Shows(step.shows)) << pane.Text();
      }
      EXPECT_TRUE(WaitFor([&] { return pane.Cursor() == step.cursor; })) << pane.Cursor();
      EXPECT_EQ(pane.CursorShown(), shown || step.typing ? "1" : "0");
    }
  }
}

}  // namespace
}  // namespace pw::test
