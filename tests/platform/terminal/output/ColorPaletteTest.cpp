/*
 * Checks how the sixteen PC colours turn into terminal colours, first as values and then as bytes.
 * The first two tests call the pure lookups ColorIn and NearestTableColor on tables of cases. The
 * last drives one AnsiWriter through a series of attributes, so each expected string depends on
 * the steps before it.
 */
#include <gtest/gtest.h>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/AnsiWriter.h"
#include "platform/terminal/output/ColorPalette.h"

namespace pw::platform::terminal {
namespace {

TEST(ColorPaletteTest, EachPcColorInEachPalette) {
  const struct {
    int color;
    // PC and ANSI numbers differ by swapping the red and blue bits: 1 (001) becomes 4 (100), 11
    // (1011) becomes 14 (1110).
    int terminal;  // the terminal's own colour, in ANSI order
    int table;
    Rgb value;
  } cases[] = {
      {0, 0, 16, {0, 0, 0}},          {1, 4, 19, {0, 0, 170}},       {2, 2, 34, {0, 170, 0}},
      {3, 6, 37, {0, 170, 170}},      {4, 1, 124, {170, 0, 0}},      {5, 5, 127, {170, 0, 170}},
      {6, 3, 130, {170, 85, 0}},      {7, 7, 248, {170, 170, 170}},  {8, 8, 240, {85, 85, 85}},
      {9, 12, 63, {85, 85, 255}},     {10, 10, 83, {85, 255, 85}},   {11, 14, 87, {85, 255, 255}},
      {12, 9, 203, {255, 85, 85}},    {13, 13, 207, {255, 85, 255}}, {14, 11, 227, {255, 255, 85}},
      {15, 15, 231, {255, 255, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorIn(Palette::kTerminal, c.color), TerminalColor{c.terminal}) << c.color;
    // Dropping the intensity bit folds bright onto dark: 9 maps to 12, and 12 & 7 is 4, the same
    // as for colour 1.
    EXPECT_EQ(ColorIn(Palette::kEightColors, c.color), TerminalColor{c.terminal & 7}) << c.color;
    EXPECT_EQ(ColorIn(Palette::kPcIndexed, c.color), TerminalColor{c.table}) << c.color;
    EXPECT_EQ(ColorIn(Palette::kPcDirect, c.color), (TerminalColor{0, c.value})) << c.color;
  }
}

// {250, 250, 250} is 5 from the cube's white (231) but 12 from the ramp's lightest grey, 238
// (255), so the cube wins.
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
  // Order matters: the first step finds no known colours and so starts with a reset, and the last
  // changes both, joined in one sequence.
  const struct {
    int fg, bg;
    const char* sent;
  } steps[] = {{15, 7, "\x1b[0;38;5;231;48;5;248m"},
               {15, 7, ""},
               {0, 7, "\x1b[38;5;16m"},
               {0, 1, "\x1b[48;5;19m"},
               {14, 4, "\x1b[38;5;227;48;5;124m"}};
  for (const auto& step : steps) {
    writer.SetAttribute(Attribute(step.fg, step.bg));
    EXPECT_EQ(writer.TakeOutput(), step.sent) << step.fg << " on " << step.bg;
  }
}

}  // namespace
}  // namespace pw::platform::terminal
