#include <gtest/gtest.h>

#include "platform/host/LocaleText.h"
#include "platform/machine/Screen.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/AnsiWriter.h"
#include "platform/terminal/output/TerminfoReader.h"

namespace pw::platform::terminal {
namespace {

// Of the moves an entry has, the shortest: one step right, the column or
// the row alone, the top left corner, the full address.
TEST(AnsiWriterTest, MovesAreTheShortestTheEntryHas) {
  const struct {
    const char* term;
    int from_row, from_col;  // 0: the cursor unknown
    int row, col;
    const char* sent;
  } cases[] = {
      {"xterm", 5, 10, 5, 11, "\x1b[C"},      {"xterm", 5, 10, 5, 40, "\x1b[40G"},
      {"cons25", 5, 10, 5, 40, "\x1b[40`"},   {"vt100", 5, 10, 5, 40, "\x1b[5;40H"},
      {"xterm", 5, 10, 17, 10, "\x1b[17d"},   {"vt220", 5, 10, 17, 10, "\x1b[17;10H"},
      {"xterm", 0, 0, 1, 1, "\x1b[H"},        {"xterm", 0, 0, 12, 1, "\x1b[12;1H"},
      {"xterm", 0, 0, 5, 40, "\x1b[5;40H"},   {"xterm", 5, 10, 5, 10, ""},
      {"vt100", 0, 0, 25, 80, "\x1b[25;80H"},
  };
  for (const auto& c : cases) {
    AnsiWriter writer;
    writer.UseControls(ReadTerminfo(c.term)->controls);
    if (c.from_row != 0) writer.MoveTo(c.from_row, c.from_col);
    writer.TakeOutput();
    writer.MoveTo(c.row, c.col);
    EXPECT_EQ(writer.TakeOutput(), c.sent)
        << c.term << " from " << c.from_row << "," << c.from_col << " to " << c.row << "," << c.col;
  }
}

// Looks in other forms than ESC [ parameters m are sent one by one; the
// reset as the entry writes it, whatever it holds around its parameters.
TEST(AnsiWriterTest, LooksAreSentInOneOnlyWhereEachIsOneRendition) {
  TerminalControls odd = XtermControls();
  odd.setaf = "\x1b[=%p1%dF";
  odd.setab = "\x1b[=%p1%dG";
  odd.colors = 8;
  TerminalControls vt100 = ReadTerminfo("vt100")->controls;
  const struct {
    const TerminalControls* controls;
    Palette palette;
    int fg, bg;
    const char* sent;
  } steps[] = {
      {&odd, Palette::kEightColors, 15, 1, "\x1b[0m\x1b[1m\x1b[=7F\x1b[=4G"},
      {&odd, Palette::kEightColors, 14, 1, "\x1b[=3F"},
      {&odd, Palette::kEightColors, 7, 1, "\x1b[0m\x1b[=7F\x1b[=4G"},
      {&vt100, Palette::kMonochrome, 0, 7, "\x1b[0;7m\x0f"},
      {&vt100, Palette::kMonochrome, 15, 7, "\x1b[1m"},
      {&vt100, Palette::kMonochrome, 7, 0, "\x1b[m\x0f"},
  };
  AnsiWriter writer;
  const TerminalControls* in_use = nullptr;
  for (const auto& step : steps) {
    if (step.controls != in_use) {
      writer.UseControls(*step.controls);
      writer.UsePalette(step.palette);
      in_use = step.controls;
    }
    writer.SetAttribute(Attribute(step.fg, step.bg));
    EXPECT_EQ(writer.TakeOutput(), step.sent) << step.fg << " on " << step.bg;
  }
}

// vt100's reset shifts the character set back (SI): lines drawn from the
// alternate set on either side of a reset stay lines.
TEST(AnsiWriterTest, LinesStayLinesAcrossAResetThatLeavesTheAlternateSet) {
  const TerminalControls vt100 = ReadTerminfo("vt100")->controls;
  const TerminalGlyphs glyphs(LocaleText("ANSI_X3.4-1968"), vt100.alternate);
  AnsiWriter writer;
  writer.UseControls(vt100);
  writer.UsePalette(Palette::kMonochrome);
  writer.UseAlternateCharset(glyphs.alternate());
  writer.MoveTo(1, 1);
  writer.SetAttribute(Attribute(15, 0));  // bold
  writer.Put(glyphs.Of(0xC4), 80);
  writer.SetAttribute(Attribute(7, 0));  // plain: a reset
  writer.Put(glyphs.Of(0xC4), 80);
  test::Emulator emulator(25, 80);
  emulator.Feed(writer.TakeOutput());
  EXPECT_EQ(emulator.RowText(1).substr(0, 6), "\u2500\u2500");
}

// A terminal that cannot hide its cursor (no civis) shows it throughout.
TEST(AnsiWriterTest, CursorIsHiddenAndShownAsTheEntryWritesIt) {
  for (const auto& [term, sent] :
       {std::pair{"vt100", ""}, std::pair{"linux", "\x1b[?25l\x1b[?1c\x1b[?25h\x1b[?0c"}}) {
    AnsiWriter writer;
    writer.UseControls(ReadTerminfo(term)->controls);
    writer.ShowCursor(false);
    writer.ShowCursor(true);
    EXPECT_EQ(writer.TakeOutput(), sent) << term;
  }
}

}  // namespace
}  // namespace pw::platform::terminal
