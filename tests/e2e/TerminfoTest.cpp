// Every terminal by its own entry: over a tour of the program, every
// control it and its manual viewer send is one the terminal's terminfo
// entry defines, a question the program may ask, or text; and a terminal
// whose entry writes its colours its own way shows the PC's colours.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "e2e/EmulatedTerminal.h"
#include "e2e/Panes.h"
#include "platform/machine/Keyboard.h"
#include "support/EntryControls.h"
#include "support/TestMachine.h"

namespace pw::test {
namespace {

using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

// The questions the program may ask any terminal: the cursor position, the
// primary and secondary attributes, the name and version, a capability of
// its own terminfo (XTGETTCAP).
bool Question(const std::string& control) {
  return control == "\x1b[6n" || control == "\x1b[c" || control == "\x1b[>c" ||
         control == "\x1b[>0q" ||
         (control.starts_with("\x1bP+q") && control.ends_with("\x1b\\") &&
          control.find_first_not_of("0123456789ABCDEFabcdef", 4) == control.size() - 2);
}

// ESC [ n b: the repeat control of ECMA-48.
bool Repeat(const std::string& control) {
  return control.size() > 3 && control.starts_with("\x1b[") && control.back() == 'b' &&
         control.find_first_not_of("0123456789", 2) == control.size() - 1;
}

// The modes of the xterm mouse protocol: press and release, motion with a
// button, any motion, the SGR form of the reports.
bool MouseMode(const std::string& control) {
  for (const char* mode : {"1000", "1002", "1003", "1006"}) {
    for (const char* set : {"h", "l"}) {
      if (control == std::string("\x1b[?") + mode + set) return true;
    }
  }
  return false;
}

std::string Printable(std::string_view bytes) {
  std::ostringstream text;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      text << "ESC ";
    } else if (c < 0x20 || c == 0x7f) {
      text << "^" << static_cast<char>(c ^ 0x40) << " ";
    } else {
      text << c;
    }
  }
  return text.str();
}

// The controls among bytes that are none of the entry's, no question and
// nothing the terminal's answers allow (the repeat control, where it
// carried out the program's trial of it), with how often each came.
std::map<std::string, int> Foreign(const std::string& term, const std::string& sent,
                                   const std::string& answered) {
  const EntryControls entry(term);
  // The trial of the repeat control: a glyph at the top left, repeated
  // once, and the cursor asked for; a terminal that carried it out answers
  // column 3.
  const bool repeats = answered.find("\x1b[1;3R") != std::string::npos;
  // kmous (the reports the terminal sends) or XM offer the xterm mouse.
  const bool mouse = entry.Has("kmous") || entry.Has("XM");
  const std::vector<std::string> controls = ControlsIn(sent);
  std::map<std::string, bool> judged;
  std::map<std::string, int> foreign;
  for (std::size_t at = 0; at < controls.size(); ++at) {
    const std::string& control = controls[at];
    const bool trial =
        control == "\x1b[1b" && at + 1 < controls.size() && controls[at + 1] == "\x1b[6n";
    if (trial || Question(control) || (repeats && Repeat(control)) ||
        (mouse && MouseMode(control))) {
      continue;
    }
    auto [verdict, fresh] = judged.try_emplace(control);
    if (fresh) verdict->second = entry.Defines(control);
    if (!verdict->second) ++foreign[Printable(control)];
  }
  return foreign;
}

// The tour: the first screen, the pull-downs, the quit question, the
// colour screen, a listing, the DOS shell and the manual viewer (children
// the terminal is lent to), and the way out.
void Tour(EmulatedTerminal& terminal) {
  const auto step = [&](std::string_view typed, std::string_view shown) {
    terminal.Type(typed);
    ASSERT_TRUE(terminal.Shows(shown)) << "after " << Printable(typed) << ":\n" << terminal.Text();
  };
  ASSERT_TRUE(terminal.Shows("Quit program")) << terminal.Text();
  step("\x1b[C", "Send Formfeed");
  step("\x1b[C", "This Space available");
  step("\x1b[C", "Set screen colors");
  step("\x1b[D", "This Space available");
  step("\x1b[D", "Send Formfeed");
  step("\x1b[D", "Quit program");
  step("7", "quit (Y/N)?");
  step("n", "Quit program");
  step("s4", "foreground color (0-15):");
  step("14\r", "background color (0-7):");
  step("1\r", "OK? (Y/N):");
  step("y\r", "Save this color set to disk (Y/N)?");
  step("n\r", "Quit program");
  step("1", "bytes free");
  step("x", "Quit program");
  step("6", "Enter Exit to return");
  step("Exit\r", "Quit program");
  step("h2", "Lines 1-22");
  step("\x1b", "Quit program");
  step("7", "quit (Y/N)?");
  step("y", "About Paperwren");
  terminal.Type(" ");
  EXPECT_EQ(terminal.Ended(), 0) << terminal.Text();
}

struct EntryCase {
  const char* term;
  // Controls written the entry's own way, which the program must send
  // (with # for any number, a control of that form).
  std::vector<std::string> own;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.term; }

class EntryTourTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTourTest, EveryControlIsTheEntrysAQuestionOrText) {
  const EntryCase& c = GetParam();
  ASSERT_TRUE(EntryControls(c.term).Has("cup")) << "infocmp does not know " << c.term;
  TempDir dir;
  std::ofstream(dir.path() / "listed.txt") << "x";
  EmulatedTerminal terminal(dir.path(), c.term);
  Tour(terminal);
  const std::string sent = terminal.Received();
  std::ostringstream listing;
  for (const auto& [control, count] : Foreign(c.term, sent, terminal.Answered()))
    listing << "\n  " << control << " x" << count;
  EXPECT_TRUE(listing.str().empty())
      << c.term << " was sent controls its entry lacks:" << listing.str();
  std::set<std::string> forms;  // each control with its numbers as #
  for (const std::string& control : ControlsIn(sent)) {
    std::string form;
    for (char byte : control) {
      const bool digit = byte >= '0' && byte <= '9';
      if (!digit || form.empty() || form.back() != '#') form += digit ? '#' : byte;
    }
    forms.insert(form);
  }
  for (const std::string& own : c.own) {
    const bool sent_so = own.find('#') != std::string::npos ? forms.contains(own)
                                                            : sent.find(own) != std::string::npos;
    EXPECT_TRUE(sent_so) << c.term << ": " << Printable(own);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryTourTest,
    ::testing::Values(EntryCase{"xterm", {"\x1b[?1049h\x1b[22;0;0t", "\x1b(B\x1b[0;"}},
                      EntryCase{"xterm-256color", {"\x1b[0;38;5;248;48;5;16m"}},
                      EntryCase{"xterm-direct", {"38:2::170:170:170"}},
                      EntryCase{"vt100", {"\x1b[m\x0f", "\x1b[#;#m"}},
                      EntryCase{"vt220", {"\x1b[?25l"}}, EntryCase{"ansi", {"\x1b[0;10;"}},
                      EntryCase{"linux", {"\x1b[0;37;40m\x0f"}}, EntryCase{"cons25", {"\x1b[#`"}},
                      EntryCase{"screen", {"\x1b[?1049h"}}, EntryCase{"tmux-256color", {"48;5;16"}},
                      EntryCase{"rxvt-unicode-256color", {"\x1b[0;38;5;248;48;5;16m"}},
                      EntryCase{"st-256color", {"\x1b[0;38;5;248;48;5;16m"}},
                      EntryCase{"putty", {"\x1b[0;37;40m\x0f"}},
                      EntryCase{"xterm-mono",
                                {"\x1b"
                                 "7\x1b[?47h"}}),
    [](const ::testing::TestParamInfo<EntryCase>& info) {
      std::string name = info.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

// rxvt-unicode's entry writes even the first sixteen colours as entries of
// its table (ESC [ 38;5;1 m): the first screen and the colour screen show
// the PC's colours cell for cell, as under tmux, and the colour screen's
// fifteen swatches each in a colour of its own.
TEST(EntryColorsTest, RxvtUnicodeShowsThePcColorsAsTmuxDoes) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto colors = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("s4"); });
  std::map<std::string, std::vector<Emulator::Shown>> shown;
  for (const char* term : {"rxvt-unicode-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    EmulatedTerminal terminal(dir.path(), term, {"PWMOUSE=off"});
    ASSERT_TRUE(terminal.ComesToShow(first->screen(), Palette::kPcIndexed));
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) shown[term].push_back(terminal.At(row, col));
    }
    terminal.Type("s4");
    ASSERT_TRUE(terminal.ComesToShow(colors->screen(), Palette::kPcIndexed));
    std::set<int> swatches;
    for (const int row : {8, 10, 12}) {
      for (int col = 11; col <= 75; col += 15) swatches.insert(terminal.At(row, col).fg);
    }
    EXPECT_EQ(swatches.size(), 15u);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) shown[term].push_back(terminal.At(row, col));
    }
  }
  EXPECT_TRUE(shown["rxvt-unicode-256color"] == shown["tmux-256color"]);
}

}  // namespace
}  // namespace pw::test
