/*
 * Checks how the sixteen PC colours become SGR parameters in three palettes, how an RGB value is
 * matched to the 256-colour table, and how AnsiWriter uses both. The first two tests call plain
 * functions; the last drives one writer through a sequence in which each expected output depends
 * on the step before.
 */
#include <gtest/gtest.h>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/AnsiWriter.h"
#include "platform/terminal/output/ColorPalette.h"

namespace pw::platform::terminal {
namespace {

// PC numbering has blue as 1 and red as 4, the reverse of SGR, hence 34 for colour 1 and 31 for
// colour 4.
TEST(ColorPaletteTest, EachPcColorInEachPalette) {
  const struct {
    int color;
    const char* terminal_fg;
    const char* terminal_bg;  // for the colours a background can have
    int table;
    const char* value;
  } cases[] = {
      {0, "30", "40", 16, "0;0;0"},           {1, "34", "44", 19, "0;0;170"},
      {2, "32", "42", 34, "0;170;0"},         {3, "36", "46", 37, "0;170;170"},
      {4, "31", "41", 124, "170;0;0"},        {5, "35", "45", 127, "170;0;170"},
      {6, "33", "43", 130, "170;85;0"},       {7, "37", "47", 248, "170;170;170"},
      {8, "90", nullptr, 240, "85;85;85"},    {9, "94", nullptr, 63, "85;85;255"},
      {10, "92", nullptr, 83, "85;255;85"},   {11, "96", nullptr, 87, "85;255;255"},
      {12, "91", nullptr, 203, "255;85;85"},  {13, "95", nullptr, 207, "255;85;255"},
      {14, "93", nullptr, 227, "255;255;85"}, {15, "97", nullptr, 231, "255;255;255"},
  };
  for (const auto& c : cases) {
    const std::string table = std::to_string(c.table), value = c.value;
    EXPECT_EQ(ForegroundParameters(Palette::kTerminal, c.color), c.terminal_fg) << c.color;
    EXPECT_EQ(ForegroundParameters(Palette::kPcIndexed, c.color), "38;5;" + table) << c.color;
    EXPECT_EQ(ForegroundParameters(Palette::kPcDirect, c.color), "38;2;" + value) << c.color;
    // Colours 8 to 15 are checked as foregrounds only.
    if (c.terminal_bg == nullptr) continue;
    EXPECT_EQ(BackgroundParameters(Palette::kTerminal, c.color), c.terminal_bg) << c.color;
    EXPECT_EQ(BackgroundParameters(Palette::kPcIndexed, c.color), "48;5;" + table) << c.color;
    EXPECT_EQ(BackgroundParameters(Palette::kPcDirect, c.color), "48;2;" + value) << c.color;
  }
}

// The cube's levels are 0, 95, 135, 175, 215 and 255; the greys run from 8 to 238 in tens. So 250
// is nearer to cube white (5 away) than to the last grey (12 away), while 100,0,200 takes levels
// 1, 0 and 4: 16 + 36 + 4 = 56.
TEST(ColorPaletteTest, NearestTableColorTakesTheCloserOfCubeAndGreyRamp) {
  const struct {
    Rgb value;
    int table;
  } cases[] = {{{0, 0, 0}, 16},    {{10, 10, 10}, 232},    {{128, 128, 128}, 244},
               {{255, 0, 0}, 196}, {{240, 240, 240}, 255}, {{250, 250, 250}, 231},
               {{100, 0, 200}, 56}};
  for (const auto& c : cases) {
    EXPECT_EQ(NearestTableColor(c.value), c.table)
        << c.value.red << "," << c.value.green << "," << c.value.blue;
  }
}

TEST(ColorPaletteTest, WriterSendsOnlyTheColorThatChanged) {
  AnsiWriter writer;
  writer.UsePalette(Palette::kPcIndexed);
  const struct {
    int fg, bg;
    const char* sent;
  } steps[] = {{15, 7, "\x1b[0;38;5;231;48;5;248m"},
               {15, 7, ""},
               {0, 7, "\x1b[38;5;16m"},
               {0, 1, "\x1b[48;5;19m"},
               {14, 4, "\x1b[38;5;227;48;5;124m"}};
  // TakeOutput must also empty the writer, or the repeated 15 on 7 would not give an empty string.
  // Only the first step carries the reset 0.
  for (const auto& step : steps) {
    writer.SetAttribute(Attribute(step.fg, step.bg));
    EXPECT_EQ(writer.TakeOutput(), step.sent) << step.fg << " on " << step.bg;
  }
}

}  // namespace
}  // namespace pw::platform::terminal
