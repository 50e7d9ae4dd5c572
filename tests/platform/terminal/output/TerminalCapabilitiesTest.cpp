/*
 * Checks how a terminal's abilities are worked out, from the terminfo lookup up to the drawing
 * choices made with it. The lookup is tested first, against installed entries and against a small
 * database compiled on the spot, because the later tables feed its results into
 * ChooseCapabilities. There the entry is combined with the terminal's answers and the environment
 * settings, and the whole result is compared. The last test covers the refusal of a terminal whose
 * entry has no cursor addressing. The installed terminfo database is an input, so the expected
 * values hold only where it has the named entries.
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

TEST(TerminfoReaderTest, ReadsTheCapabilitiesOfTheEntries) {
  // cup, hpa, ech, bce, colours in the ANSI form, RGB or Tc, kmous or XM.
  const struct {
    const char* term;
    // An entry that exists but can do nothing differs from no entry: "dumb" gives a value with
    // every flag false and 0 colours, while an unknown or empty name gives nullopt.
    std::optional<TerminfoEntry> entry;
  } cases[] = {
      {"xterm", TerminfoEntry{true, true, true, true, 8, false, true}},
      {"xterm-256color", TerminfoEntry{true, true, true, true, 256, false, true}},
      {"screen", TerminfoEntry{true, true, false, false, 8, false, true}},
      {"tmux-256color", TerminfoEntry{true, true, false, false, 256, false, true}},
      {"linux", TerminfoEntry{true, true, true, true, 8, false, true}},
      {"vt100", TerminfoEntry{true, false, false, false, 0, false, false}},
      {"vt220", TerminfoEntry{true, false, true, false, 0, false, false}},
      {"xterm-mono", TerminfoEntry{true, false, false, false, 0, false, true}},
      {"dumb", TerminfoEntry{false, false, false, false, 0, false, false}},
      {"no-such-terminal", nullopt},
      {"", nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTerminfo(c.term), c.entry) << c.term;
}

// Direct colour is an extended capability, in entries of a database of the
// user's own as well; colours sent other than by the ANSI controls are none.
TEST(TerminfoReaderTest, ReadsDirectColorAndTheFormOfTheColors) {
  test::TempDir database;
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before tic reads it. The doubled backslash leaves \E in the file for tic to
  // translate.
  std::ofstream(database.path() / "entries")
      << "pw-rgb|direct colour by flag,\n\tbce, RGB, colors#0x1000000, cup=\\E[%i%p1%d;%p2%dH,\n"
      << "\tsetaf=\\E[3%p1%dm, setab=\\E[4%p1%dm,\n"
      << "pw-tc|direct colour by Tc,\n\tTc, colors#256,\n"
      << "pw-odd|colours of its own,\n\tcolors#8, setaf=\\E[=%p1%dF, setab=\\E[=%p1%dG,\n";
  // Without -x, tic does not keep names outside the standard set, and RGB and Tc would be missing
  // from the compiled entries.
  const std::string compile = "tic -x -o " + database.path().string() + " " +
                              (database.path() / "entries").string() + " 2>&1";
  // A failed compile ends the test here, before TERMINFO is changed for the whole process.
  ASSERT_EQ(std::system(compile.c_str()), 0);
  ::setenv("TERMINFO", database.path().c_str(), 1);
  // All three lookups happen while TERMINFO points at the temporary database, and the results are
  // checked after it is unset, so later tests look up their entries in the usual places.
  const auto rgb = ReadTerminfo("pw-rgb");
  const auto tc = ReadTerminfo("pw-tc");
  const auto odd = ReadTerminfo("pw-odd");
  ::unsetenv("TERMINFO");
  // The entry claims 0x1000000 colours, but its setaf only puts the number after a 3, which gives
  // the ANSI controls 30 to 37; hence 8, with direct colour reported by its own flag.
  EXPECT_EQ(rgb, (TerminfoEntry{true, false, false, true, 8, true, false}));
  // The 256 colours count as 0 because the entry has no setaf or setab to send them with.
  EXPECT_EQ(tc, (TerminfoEntry{false, false, false, false, 0, true, false}));
  // The entry is found, so this is an empty value and not nullopt; its 8 colours are dropped for
  // the form of their controls.
  EXPECT_EQ(odd, (TerminfoEntry{}));
}

// The palette depends on all three sources. With TERM=screen the entry says 8 colours: an answer
// of 16 gives kTerminal, one of 256 gives kPcIndexed, and 0 leaves kEightColors. An entry without
// colours stays monochrome whatever the answers or COLORTERM say.
TEST(TerminalCapabilitiesTest, ChosenFromTheEntryTheAnswersAndTheEnvironment) {
  // What the terminals answer, as ReadAnswers tells it.
  const TerminalAnswers none;
  // In the rows below, the first value comes out as the last chosen one, and the repeat form is
  // taken over unchanged. The final flag can add a mouse the entry lacks, as in the vt100 row with
  // these answers.
  const TerminalAnswers xterm{true, 256, true, Repeat::kAny, true};
  const TerminalAnswers tmux{true, 256, false, Repeat::kAscii, true};
  const TerminalAnswers quiet{true, 0, false, Repeat::kNone, false};  // the console, a VT100
  const TerminalAnswers screen{true, 16, false, Repeat::kNone, false};
  const TerminalAnswers told256{true, 256, false, Repeat::kAny, false};
  // An entry of eight colours (with kmous) whose terminal shows 256.
  const TerminfoEntry understated{true, true, false, false, 8, false, true};

  // column moves, erase characters, bce, palette, repeat, mouse, answers
  const struct {
    const char* name;
    // nullopt stands for an unset TERM.
    std::optional<std::string> term;
    std::optional<TerminfoEntry> entry;  // when not TERM's own
    // The term member is left out of the rows, since the loop fills it from the column above.
    TerminalSettings settings;
    TerminalAnswers answers;
    TerminalCapabilities chosen;
  } cases[] = {
      {"xterm without answers: its entry's eight colours",
       "xterm",
       nullopt,
       {},
       none,
       {true, true, true, Palette::kEightColors, Repeat::kNone, true, false}},
      {"stock xterm under TERM=xterm: the PC's values",
       "xterm",
       nullopt,
       {},
       xterm,
       {true, true, true, Palette::kPcDirect, Repeat::kAny, true, true}},
      {"the terminal's own colours asked for",
       "xterm",
       nullopt,
       {.palette = "terminal"},
       xterm,
       {true, true, true, Palette::kTerminal, Repeat::kAny, true, true}},
      {"xterm-256color",
       "xterm-256color",
       nullopt,
       {},
       none,
       {true, true, true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"COLORTERM in capitals",
       "xterm-256color",
       nullopt,
       {.colorterm = "TrueColor"},
       none,
       {true, true, true, Palette::kPcDirect, Repeat::kNone, true, false}},
      {"COLORTERM that claims nothing",
       "xterm-256color",
       nullopt,
       {.colorterm = "rxvt"},
       none,
       {true, true, true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"an unknown PWPALETTE is the default",
       "xterm-256color",
       nullopt,
       {.palette = "vga"},
       none,
       {true, true, true, Palette::kPcIndexed, Repeat::kNone, true, false}},
      {"screen: no bce, no erase, sixteen colours",
       "screen",
       nullopt,
       {},
       screen,
       {true, false, false, Palette::kTerminal, Repeat::kNone, true, true}},
      {"TERM=screen elsewhere: eight colours",
       "screen",
       nullopt,
       {},
       quiet,
       {true, false, false, Palette::kEightColors, Repeat::kNone, true, true}},
      {"screen passes on COLORTERM it cannot show",
       "screen-256color",
       nullopt,
       {.colorterm = "truecolor"},
       screen,
       {true, false, false, Palette::kPcIndexed, Repeat::kNone, true, true}},
      {"tmux 3.3 repeats ASCII",
       "tmux-256color",
       nullopt,
       {},
       tmux,
       {true, false, false, Palette::kPcIndexed, Repeat::kAscii, true, true}},
      {"tmux maps direct colour itself",
       "tmux-256color",
       nullopt,
       {.colorterm = "truecolor"},
       tmux,
       {true, false, false, Palette::kPcDirect, Repeat::kAscii, true, true}},
      {"tmux under TERM=screen",
       "screen",
       nullopt,
       {},
       tmux,
       {true, false, false, Palette::kPcIndexed, Repeat::kAscii, true, true}},
      {"the Linux console: eight colours, no mouse without a daemon",
       "linux",
       nullopt,
       {.linux_console = true},
       quiet,
       {true, true, true, Palette::kEightColors, Repeat::kNone, false, true}},
      {"its own colours on the console",
       "linux",
       nullopt,
       {.palette = "terminal", .linux_console = true},
       quiet,
       {true, true, true, Palette::kEightColors, Repeat::kNone, false, true}},
      {"TERM=linux elsewhere has the entry's mouse",
       "linux",
       nullopt,
       {},
       quiet,
       {true, true, true, Palette::kEightColors, Repeat::kNone, true, true}},
      {"vt100: monochrome, no column moves",
       "vt100",
       nullopt,
       {},
       quiet,
       {false, false, false, Palette::kMonochrome, Repeat::kNone, false, true}},
      {"vt100 stays so in a terminal of colours",
       "vt100",
       nullopt,
       {.colorterm = "truecolor"},
       xterm,
       {false, false, false, Palette::kMonochrome, Repeat::kAny, true, true}},
      {"vt220",
       "vt220",
       nullopt,
       {},
       quiet,
       {false, true, false, Palette::kMonochrome, Repeat::kNone, false, true}},
      {"xterm-mono",
       "xterm-mono",
       nullopt,
       {},
       none,
       {false, false, false, Palette::kMonochrome, Repeat::kNone, true, false}},
      {"an entry that understates, told 256 colours",
       "pw-understated",
       understated,
       {},
       told256,
       {true, false, false, Palette::kPcIndexed, Repeat::kAny, true, true}},
      {"unknown TERM: xterm-compatible, sixteen colours",
       "pw-unknown",
       nullopt,
       {},
       none,
       {true, true, true, Palette::kTerminal, Repeat::kNone, true, false}},
      {"unknown TERM claiming direct colour",
       "pw-unknown-kitty",
       nullopt,
       {.colorterm = "truecolor"},
       none,
       {true, true, true, Palette::kPcDirect, Repeat::kNone, true, false}},
      {"no TERM at all",
       nullopt,
       nullopt,
       {},
       none,
       {true, true, true, Palette::kTerminal, Repeat::kNone, true, false}},
  };
  for (const auto& c : cases) {
    TerminalSettings settings = c.settings;
    settings.term = c.term;
    // An unset TERM is looked up as the empty name, which has no entry, so it takes the same path
    // as an unknown terminal.
    const auto entry = c.entry ? c.entry : ReadTerminfo(c.term.value_or(""));
    EXPECT_EQ(ChooseCapabilities(entry, settings, c.answers), c.chosen) << c.name;
  }
}

// Only a known entry without cup is refused. An unknown or unset TERM passes, in keeping with the
// table above, where such terminals are given xterm's abilities.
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
    // For the nullopt row the variable is left out altogether, not set to an empty string.
    if (c.term) environment.Set("TERM", *c.term);
    const auto message = UnusableTerminal(environment, "paperwren");
    EXPECT_EQ(message.has_value(), c.refused) << c.term.value_or("(unset)");
    // The check above does not stop the test, so a missing message must not be dereferenced here.
    if (message) {
      // The text names TERM=dumb outright because that is the single refused row; another one
      // would need the expected text built from its term. The prefix is the program name passed
      // in.
      EXPECT_EQ(*message,
                "paperwren: TERM=dumb cannot move the cursor; it needs a terminal that can");
    }
  }
}

}  // namespace
}  // namespace pw::platform::terminal
