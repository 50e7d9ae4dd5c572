#include "platform/terminal/output/TerminalCapabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/terminal/output/TerminfoReader.h"
#include "support/TestMachine.h"

namespace pw::platform::terminal {
namespace {

using std::nullopt;

TEST(TerminalCapabilitiesTest, ChosenFromTheEntryAndTheEnvironment) {
  // Entries as terminfo has them: bce, colors, RGB or Tc, rep.
  const TerminfoEntry xterm256{true, 256, false, true};
  const TerminfoEntry xterm_direct{true, 0x1000000, true, true};
  const TerminfoEntry linux_console{true, 8, false, false};
  const TerminfoEntry screen{false, 8, false, false};
  const TerminfoEntry screen256{false, 256, false, false};
  const TerminfoEntry tmux256{false, 256, false, false};
  const struct {
    const char* name;
    std::optional<TerminfoEntry> entry;
    TerminalSettings settings;
    TerminalCapabilities chosen;
  } cases[] = {
      {"unknown TERM: xterm-compatible, sixteen colours", nullopt, {"xterm-new", nullopt, nullopt},
       {true, Palette::kTerminal, true}},
      {"unknown TERM claiming direct colour", nullopt, {"xterm-kitty", "truecolor", nullopt},
       {true, Palette::kPcDirect, true}},
      {"no TERM at all", nullopt, {nullopt, nullopt, nullopt}, {true, Palette::kTerminal, true}},
      {"256 colours", xterm256, {"xterm-256color", nullopt, nullopt}, {true, Palette::kPcIndexed, true}},
      {"256 colours, COLORTERM", xterm256, {"xterm-256color", "24bit", nullopt}, {true, Palette::kPcDirect, true}},
      {"COLORTERM in capitals", xterm256, {"xterm-256color", "TrueColor", nullopt},
       {true, Palette::kPcDirect, true}},
      {"COLORTERM that claims nothing", xterm256, {"xterm-256color", "rxvt", nullopt},
       {true, Palette::kPcIndexed, true}},
      {"the terminal's own colours asked for", xterm256, {"xterm-256color", "truecolor", "terminal"},
       {true, Palette::kTerminal, true}},
      {"direct colour from the entry", xterm_direct, {"xterm-direct", nullopt, nullopt},
       {true, Palette::kPcDirect, true}},
      {"eight colours keep the terminal's", linux_console, {"linux", nullopt, "pc"},
       {true, Palette::kTerminal, false}},
      {"screen: no bce, no repeat", screen, {"screen", nullopt, nullopt}, {false, Palette::kTerminal, false}},
      {"screen passes on COLORTERM it cannot show", screen256, {"screen-256color", "truecolor", nullopt},
       {false, Palette::kPcIndexed, false}},
      {"tmux maps direct colour itself", tmux256, {"tmux-256color", "truecolor", nullopt},
       {false, Palette::kPcDirect, false}},
      {"an unknown PWPALETTE is the default", xterm256, {"xterm-256color", nullopt, "vga"},
       {true, Palette::kPcIndexed, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseCapabilities(c.entry, c.settings), c.chosen) << c.name;
}

TEST(TerminfoReaderTest, ReadsTheCapabilitiesOfAnEntry) {
  EXPECT_EQ(ReadTerminfo("xterm-256color"), (TerminfoEntry{true, 256, false, true}));
  EXPECT_EQ(ReadTerminfo("screen"), (TerminfoEntry{false, 8, false, false}));
  EXPECT_EQ(ReadTerminfo("vt100"), (TerminfoEntry{false, 0, false, false}));
  EXPECT_EQ(ReadTerminfo("no-such-terminal"), nullopt);
  EXPECT_EQ(ReadTerminfo(""), nullopt);
}

// Direct colour is an extended capability, in entries of a database of the
// user's own as well.
TEST(TerminfoReaderTest, ReadsDirectColourFromAnExtendedCapability) {
  test::TempDir database;
  std::ofstream(database.path() / "entries")
      << "pw-rgb|direct colour by flag,\n\tbce, RGB, colors#0x1000000,\n"
      << "pw-tc|direct colour by Tc,\n\tTc, colors#256,\n";
  const std::string compile =
      "tic -x -o " + database.path().string() + " " + (database.path() / "entries").string() + " 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  ::setenv("TERMINFO", database.path().c_str(), 1);
  const auto rgb = ReadTerminfo("pw-rgb");
  const auto tc = ReadTerminfo("pw-tc");
  ::unsetenv("TERMINFO");
  EXPECT_EQ(rgb, (TerminfoEntry{true, 0x1000000, true, false}));
  EXPECT_EQ(tc, (TerminfoEntry{false, 256, true, false}));
}

}  // namespace
}  // namespace pw::platform::terminal
