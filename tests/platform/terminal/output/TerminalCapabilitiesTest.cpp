/*
 * Checks how the program learns what a terminal can do, from the terminfo entry to the final
 * choice. ReadTerminfo turns a TERM name into an entry or nothing, and the colour functions turn
 * that entry's controls into the bytes to send. ChooseCapabilities then weighs the entry against
 * the settings and the terminal's answers, while UnusableTerminal refuses a terminal before any of
 * this matters. Expected values come from the terminfo database of the machine, so entries such as
 * cons25, putty and xterm-kitty must be installed. One test points TERMINFO, which the whole
 * process shares, at a database of its own and has to unset it before other entries are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/terminal/output/TerminalCapabilities.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "support/TestMachine.h"

namespace pw::platform::terminal {
namespace {

using std::nullopt;

// What each entry offers, as infocmp -1 -x shows it, and the controls the
// program takes from it: its column move, the alternate screen, the hidden
// cursor, red by the table and by value.
TEST(TerminfoReaderTest, ReadsWhatEachEntryOffers) {
  const std::string direct_red = "\x1b[38;2;170;0;0m";  // beyond the entry: the 38;2 form
  const struct {
    const char* term;
    bool bce;
    // The colours that can be set by number, not the shades the terminal can show: xterm-direct
    // counts 8 here although it takes full values.
    int colors;
    // direct is the entry's claim to direct colour; direct_values says that its own colour control
    // accepts such a value. They are kept apart because an entry can make the claim by a flag
    // alone, as pw-tc does below.
    bool direct, direct_values, mouse;
    // Empty where the entry has no such control, as for vt100.
    const char* column_move;  // to column 10
    bool alternate_screen, hidden_cursor;
    // The same red asked for in two ways, as number 1 and as the value 170,0,0. Both stay empty
    // for entries without colours, where they are not compared.
    std::string red, red_value;
  } cases[] = {
      {"xterm", true, 8, false, false, true, "\x1b[10G", true, true, "\x1b[31m", direct_red},
      {"xterm-256color", true, 256, false, false, true, "\x1b[10G", true, true, "\x1b[31m",
       direct_red},
      {"xterm-direct", true, 8, true, true, true, "\x1b[10G", true, true, "\x1b[31m",
       "\x1b[38:2::170:0:0m"},
      {"vt100", false, 0, false, false, false, "", false, false, "", ""},
      {"vt220", false, 0, false, false, false, "", false, true, "", ""},
      {"ansi", false, 8, false, false, false, "\x1b[10G", false, false, "\x1b[31m", direct_red},
      {"linux", true, 8, false, false, true, "\x1b[10G", false, true, "\x1b[31m", direct_red},
      {"cons25", true, 8, false, false, false, "\x1b[10`", false, false, "\x1b[31m", direct_red},
      {"screen", false, 8, false, false, true, "\x1b[10G", true, true, "\x1b[31m", direct_red},
      {"tmux-256color", false, 256, false, false, true, "\x1b[10G", true, true, "\x1b[31m",
       direct_red},
      {"rxvt-unicode-256color", true, 256, false, false, true, "\x1b[10G", true, true,
       "\x1b[38;5;1m", direct_red},
      {"rxvt-unicode", true, 88, false, false, true, "\x1b[10G", true, true, "\x1b[38;5;1m",
       direct_red},
      {"st-256color", true, 256, false, false, true, "\x1b[10G", true, true, "\x1b[31m",
       direct_red},
      {"putty", true, 8, false, false, true, "\x1b[10G", true, true, "\x1b[31m", direct_red},
      {"xterm-mono", false, 0, false, false, true, "", true, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const auto entry = ReadTerminfo(c.term);
    // A failed ASSERT leaves the whole test, so the cases after it do not run; going on would
    // dereference an empty optional.
    ASSERT_TRUE(entry);
    const TerminalControls& controls = entry->controls;
    EXPECT_EQ(entry->background_erase, c.bce);
    EXPECT_EQ(controls.colors, c.colors);
    EXPECT_EQ(entry->direct_color, c.direct);
    EXPECT_EQ(controls.direct_values, c.direct_values);
    EXPECT_EQ(entry->mouse, c.mouse);
    // The parameter counts from zero and the control from one, so 9 comes out as column 10. An
    // entry without the control must give an empty string, not a broken sequence.
    EXPECT_EQ(Filled(controls.hpa, 9), c.column_move);
    EXPECT_EQ(controls.smcup.empty(), !c.alternate_screen);
    EXPECT_EQ(controls.civis.empty(), !c.hidden_cursor);
    // Without colours there is no red to write: vt100, vt220 and xterm-mono stop here.
    if (c.colors == 0) continue;
    EXPECT_EQ(ForegroundControl(controls, TerminalColor{1}), c.red);
    // Only xterm-direct writes the value through its own entry, with colons and an empty field
    // after the 2. The other entries of the table fall back to the form with semicolons.
    EXPECT_EQ(ForegroundControl(controls, TerminalColor{0, Rgb{170, 0, 0}}), c.red_value);
  }
  // Padding is left out; a terminal that cannot move its cursor has no cup.
  EXPECT_EQ(ReadTerminfo("vt100")->controls.cup, "\x1b[%i%p1%d;%p2%dH");
  // An entry that exists but lacks cup still comes back, with cup empty. This differs from the
  // next two lines, where there is no entry at all, and UnusableTerminal depends on the
  // difference.
  EXPECT_EQ(ReadTerminfo("dumb")->controls.cup, "");
  EXPECT_EQ(ReadTerminfo("no-such-terminal"), nullopt);
  // The empty name stands for an unset TERM in the capability test below, so it must count as no
  // entry.
  EXPECT_EQ(ReadTerminfo(""), nullopt);
}

// Entries of a database of the user's own: direct colour by a flag, the
// colours of the table such an entry keeps below its values, Tc, colours of
// a form of their own and colours numbered the PC way.
TEST(TerminfoReaderTest, ReadsDirectColorAndTheFormOfTheColors) {
  test::TempDir database;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before tic reads it. In the source each entry starts in the first column and its further lines
  // start with a tab.
  std::ofstream(database.path() / "entries")
      << "pw-rgb|direct colour by flag above sixteen,\n\tbce, RGB, colors#0x1000000,\n"
      << "\tcup=\\E[%i%p1%d;%p2%dH,\n"
      << "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;2;%p1%{65536}%/%d;"
      << "%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
      << "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;"
      << "%p1%{255}%&%d%;m,\n"
      << "pw-tc|direct colour by Tc,\n\tTc, colors#256,\n"
      << "pw-odd|colours of its own,\n\tcolors#8, setaf=\\E[=%p1%dF, setab=\\E[=%p1%dG,\n"
      << "pw-pc|colours numbered the PC way,\n\tcolors#8, setf=\\E[=%p1%dF, setb=\\E[=%p1%dG,\n";
  // Without -x, tic would drop RGB and Tc, which are not among the standard capabilities. -o puts
  // the compiled entries into the temporary directory instead of the user's or the system's
  // database.
  const std::string compile = "tic -x -o " + database.path().string() + " " +
                              (database.path() / "entries").string() + " 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  ::setenv("TERMINFO", database.path().c_str(), 1);
  // All four entries are read while TERMINFO points at the new database; once it is unset these
  // names can no longer be found.
  const auto rgb = ReadTerminfo("pw-rgb");
  const auto tc = ReadTerminfo("pw-tc");
  const auto odd = ReadTerminfo("pw-odd");
  const auto pc = ReadTerminfo("pw-pc");
  ::unsetenv("TERMINFO");
  // Checked only after TERMINFO is unset, since a failure returns at once and would otherwise
  // leave the variable set for the tests that follow.
  ASSERT_TRUE(rgb && tc && odd && pc);
  EXPECT_TRUE(rgb->direct_color);
  EXPECT_TRUE(rgb->controls.direct_values);
  // The entry declares 0x1000000 colours, but its setaf treats only 0 to 15 as numbers of the
  // table and the rest as values. The count is therefore 16.
  EXPECT_EQ(rgb->controls.colors, 16);
  // Black is the value 0, which the entry writes as its table's first
  // colour: it goes one step lighter.
  EXPECT_EQ(ForegroundControl(rgb->controls, TerminalColor{0, Rgb{0, 0, 0}}), "\x1b[38;2;1;1;1m");
  // The value is 170, which is past 15 and so takes the last branch of setaf: 170/65536 is 0,
  // 170/256 is 0 and 170&255 is 170.
  EXPECT_EQ(ForegroundControl(rgb->controls, TerminalColor{0, Rgb{0, 0, 170}}),
            "\x1b[38;2;0;0;170m");
  // A number below 8 takes the first branch of setab, which writes a 4 and then the number.
  EXPECT_EQ(BackgroundControl(rgb->controls, TerminalColor{3}), "\x1b[43m");
  EXPECT_TRUE(tc->direct_color);
  EXPECT_EQ(tc->controls.colors, 0);  // no way to set them
  EXPECT_EQ(odd->controls.colors, 8);
  // The entry's own form is used as it stands, with the number unchanged, though it is no SGR
  // sequence.
  EXPECT_EQ(ForegroundControl(odd->controls, TerminalColor{1}), "\x1b[=1F");
  // Red is 4 the PC way, blue 1.
  EXPECT_EQ(pc->controls.colors, 8);
  // setf and setb number the colours with red and blue exchanged, so the lowest and highest of the
  // three bits swap: 1 becomes 4 here, and 4 becomes 1 for the background.
  EXPECT_EQ(ForegroundControl(pc->controls, TerminalColor{1}), "\x1b[=4F");
  EXPECT_EQ(BackgroundControl(pc->controls, TerminalColor{4}), "\x1b[=1G");
}

// A colour beyond what the entry writes, which only the terminal's answers
// or COLORTERM promise, goes out in the form of that promise.
TEST(TerminfoReaderTest, ColorsBeyondTheEntryInTheFormsTheyArePromisedIn) {
  const TerminalControls xterm = ReadTerminfo("xterm")->controls;
  // The entry stops at eight colours. Numbers 8 to 15 go out in the bright range, 90 + (9 - 8) =
  // 91 here and 100 + (12 - 8) = 104 for the background below; 19 is past that range and needs the
  // indexed form.
  EXPECT_EQ(ForegroundControl(xterm, TerminalColor{9}), "\x1b[91m");
  EXPECT_EQ(BackgroundControl(xterm, TerminalColor{12}), "\x1b[104m");
  EXPECT_EQ(ForegroundControl(xterm, TerminalColor{19}), "\x1b[38;5;19m");
  EXPECT_EQ(BackgroundControl(xterm, TerminalColor{0, Rgb{0, 0, 170}}), "\x1b[48;2;0;0;170m");
  const TerminalControls kitty = ReadTerminfo("xterm-kitty")->controls;
  // This entry has a form of its own for values, with colons but without the empty field that
  // xterm-direct writes, and it is preferred to the 38;2 form with semicolons.
  EXPECT_EQ(ForegroundControl(kitty, TerminalColor{0, Rgb{1, 2, 3}}), "\x1b[38:2:1:2:3m");
}

// SplitSgr yields what stands before the sequence, its parameters, and what follows it. Missing
// parameters come back as "0", which means the same in SGR, so that more can be joined on with a
// semicolon. A control with no SGR sequence, or with two, cannot be split and gives nothing.
TEST(TerminalControlsTest, SgrControlsAreSplitAroundTheirParameters) {
  const struct {
    const char* control;
    std::optional<SgrSplit> split;
  } cases[] = {
      {"\x1b[m", SgrSplit{"", "0", ""}},
      {"\x1b(B\x1b[m", SgrSplit{"\x1b(B", "0", ""}},
      {"\x1b[m\x0f", SgrSplit{"", "0", "\x0f"}},
      {"\x1b[0;10m", SgrSplit{"", "0;10", ""}},
      {"\x1b[38:2::1:2:3m", SgrSplit{"", "38:2::1:2:3", ""}},
      {"\x1b[=1F", nullopt},
      {"\x1b[1m\x1b[7m", nullopt},  // two
      {"\x1b[?25l", nullopt},
      {"", nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitSgr(c.control), c.split) << c.control;
}

TEST(TerminalCapabilitiesTest, ChosenFromTheEntryTheAnswersAndTheEnvironment) {
  // What the terminals answer, as ReadAnswers tells it.
  const TerminalAnswers none;
  // The values begin with whether the terminal answered, the number of colours it told, direct
  // colour and repeating. The first of them comes back as the last value of each expected result.
  const TerminalAnswers xterm{true, 256, true, Repeat::kAny, true};
  const TerminalAnswers tmux{true, 256, false, Repeat::kAscii, true};
  // Zero colours means that the answers add nothing, not that there are none: the entry's count
  // stands, so TERM=screen still gets its eight.
  const TerminalAnswers quiet{true, 0, false, Repeat::kNone, false};  // the console, a VT100
  // The larger count wins. These 16 raise the eight of TERM=screen to sixteen, but do not lower
  // the 256 of screen-256color.
  const TerminalAnswers screen{true, 16, false, Repeat::kNone, false};
  const TerminalAnswers told256{true, 256, false, Repeat::kAny, false};
  // An entry of eight colours (with kmous) whose terminal shows 256.
  TerminfoEntry understated{false, false, true, ReadTerminfo("tmux")->controls};
  // Fixes the count at 8 whatever the installed tmux entry says, so that the 256 colours of
  // told256 are what lifts the choice to the indexed palette.
  understated.controls.colors = 8;

  // bce, palette, repeat, mouse, answers
  const struct {
    const char* name;
    // nullopt is an unset TERM, which must end in the same choice as a name without an entry.
    std::optional<std::string> term;
    std::optional<TerminfoEntry> entry;  // when not TERM's own
    // Its term is left out of the table and filled in by the loop below.
    TerminalSettings settings;
    TerminalAnswers answers;
    // The palette follows the colours that can be used: none is monochrome, 8 the eight colours,
    // 16 or 88 the terminal's own sixteen, 256 the indexed PC palette, and direct colour the PC's
    // values. Answers and COLORTERM do not raise an entry that writes no colours, as vt100 under
    // xterm's answers shows.
    TerminalCapabilities chosen;
  } cases[] = {
      {"xterm without answers: its entry's eight colours",
       "xterm",
       nullopt,
       {},
       none,
       {true, Palette::kEightColors, Repeat::kNone, true, false}},
      {"stock xterm under TERM=xterm: the PC's values",
       "xterm",
       nullopt,
       {},
       xterm,
       {true, Palette::kPcDirect, Repeat::kAny, true, true}},
      {"the terminal's own colours asked for",
       "xterm",
       nullopt,
       {.palette = "terminal"},
       xterm,
       {true, Palette::kTerminal, Repeat::kAny, true, true}},
      {"xterm-256color",
       "xterm-256color",
       nullopt,
       {},
       none,
       {true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"COLORTERM in capitals",
       "xterm-256color",
       nullopt,
       {.colorterm = "TrueColor"},
       none,
       {true, Palette::kPcDirect, Repeat::kNone, true, false}},
      {"COLORTERM that claims nothing",
       "xterm-256color",
       nullopt,
       {.colorterm = "rxvt"},
       none,
       {true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"an unknown PWPALETTE is the default",
       "xterm-256color",
       nullopt,
       {.palette = "vga"},
       none,
       {true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"screen: no bce, no erase, sixteen colours",
       "screen",
       nullopt,
       {},
       screen,
       {false, Palette::kTerminal, Repeat::kNone, true, true}},
      {"TERM=screen elsewhere: eight colours",
       "screen",
       nullopt,
       {},
       quiet,
       {false, Palette::kEightColors, Repeat::kNone, true, true}},
      {"screen passes on COLORTERM it cannot show",
       "screen-256color",
       nullopt,
       {.colorterm = "truecolor"},
       screen,
       {false, Palette::kPcIndexed, Repeat::kNone, true, true}},
      {"tmux 3.3 repeats ASCII",
       "tmux-256color",
       nullopt,
       {},
       tmux,
       {false, Palette::kPcIndexed, Repeat::kAscii, true, true}},
      {"tmux maps direct colour itself",
       "tmux-256color",
       nullopt,
       {.colorterm = "truecolor"},
       tmux,
       {false, Palette::kPcDirect, Repeat::kAscii, true, true}},
      {"tmux under TERM=screen",
       "screen",
       nullopt,
       {},
       tmux,
       {false, Palette::kPcIndexed, Repeat::kAscii, true, true}},
      {"the Linux console: eight colours, no mouse without a daemon",
       "linux",
       nullopt,
       {.linux_console = true},
       quiet,
       {true, Palette::kEightColors, Repeat::kNone, false, true}},
      {"its own colours on the console",
       "linux",
       nullopt,
       {.palette = "terminal", .linux_console = true},
       quiet,
       {true, Palette::kEightColors, Repeat::kNone, false, true}},
      {"TERM=linux elsewhere has the entry's mouse",
       "linux",
       nullopt,
       {},
       quiet,
       {true, Palette::kEightColors, Repeat::kNone, true, true}},
      {"vt100: monochrome",
       "vt100",
       nullopt,
       {},
       quiet,
       {false, Palette::kMonochrome, Repeat::kNone, false, true}},
      {"vt100 stays so in a terminal of colours",
       "vt100",
       nullopt,
       {.colorterm = "truecolor"},
       xterm,
       {false, Palette::kMonochrome, Repeat::kAny, true, true}},
      {"vt220",
       "vt220",
       nullopt,
       {},
       quiet,
       {false, Palette::kMonochrome, Repeat::kNone, false, true}},
      {"xterm-mono",
       "xterm-mono",
       nullopt,
       {},
       none,
       {false, Palette::kMonochrome, Repeat::kNone, true, false}},
      {"rxvt-unicode-256color: its colours are written its own way",
       "rxvt-unicode-256color",
       nullopt,
       {},
       none,
       {true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"rxvt-unicode: 88 colours, the terminal's own sixteen",
       "rxvt-unicode",
       nullopt,
       {},
       none,
       {true, Palette::kTerminal, Repeat::kNone, true, false}},
      {"xterm-direct: values",
       "xterm-direct",
       nullopt,
       {},
       none,
       {true, Palette::kPcDirect, Repeat::kNone, true, false}},
      {"xterm-direct writes eight of the terminal's colours",
       "xterm-direct",
       nullopt,
       {.palette = "terminal"},
       none,
       {true, Palette::kEightColors, Repeat::kNone, true, false}},
      {"cons25: eight colours, no mouse in its entry",
       "cons25",
       nullopt,
       {},
       quiet,
       {true, Palette::kEightColors, Repeat::kNone, false, true}},
      {"an entry that understates, told 256 colours",
       "pw-understated",
       understated,
       {},
       told256,
       {false, Palette::kPcIndexed, Repeat::kAny, true, true}},
      {"unknown TERM: xterm-compatible, sixteen colours",
       "pw-unknown",
       nullopt,
       {},
       none,
       {true, Palette::kTerminal, Repeat::kNone, true, false}},
      {"unknown TERM claiming direct colour",
       "pw-unknown-kitty",
       nullopt,
       {.colorterm = "truecolor"},
       none,
       {true, Palette::kPcDirect, Repeat::kNone, true, false}},
      {"no TERM at all",
       nullopt,
       nullopt,
       {},
       none,
       {true, Palette::kTerminal, Repeat::kNone, true, false}},
  };
  for (const auto& c : cases) {
    // A copy, because the table is const and term has still to be set.
    TerminalSettings settings = c.settings;
    settings.term = c.term;
    // An entry given in the case comes first; otherwise TERM is looked up, and an unset one as the
    // empty name, which finds nothing.
    const auto entry = c.entry ? c.entry : ReadTerminfo(c.term.value_or(""));
    EXPECT_EQ(ChooseCapabilities(entry, settings, c.answers), c.chosen) << c.name;
  }
}

// Only an entry that is known and lacks cup is refused. An unknown or unset TERM passes, since
// ChooseCapabilities treats it as compatible with xterm.
TEST(TerminalCapabilitiesTest, ATerminalThatCannotMoveTheCursorIsRefusedWithWhatIsNeeded) {
  const struct {
    std::optional<std::string> term;
    bool refused;
  } cases[] = {{"dumb", true},
               {"vt100", false},
               {"xterm", false},
               {"no-such-terminal", false},
               {nullopt, false}};
  for (const auto& c : cases) {
    Environment environment;
    // Set only when the case has a value, so the last case is a missing TERM and not an empty one.
    if (c.term) environment.Set("TERM", *c.term);
    const auto message = UnusableTerminal(environment, "paperwren");
    EXPECT_EQ(message.has_value(), c.refused) << c.term.value_or("(unset)");
    // The EXPECT above does not stop the test, so the message may be absent here even in a case
    // that should be refused. The text below names dumb, so another refused case would need a text
    // of its own.
    if (message) {
      EXPECT_EQ(*message,
                "paperwren: TERM=dumb cannot move the cursor; it needs a terminal that can");
    }
  }
}

}  // namespace
}  // namespace pw::platform::terminal
