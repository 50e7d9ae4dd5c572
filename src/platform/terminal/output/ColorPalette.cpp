/*
 * Turns PC colour numbers into the SGR parameters and looks of each palette. The strings are built
 * on first use and then handed out by reference or pointer, so a lookup formats nothing and the
 * results stay valid while the program runs. Colour numbers are masked into range, not checked.
 */
#include "platform/terminal/output/ColorPalette.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace pw::platform::terminal {
namespace {

constexpr std::array<Rgb, 16> kPcValues = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The levels of each channel in the 6x6x6 colour cube.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// On a tie the lower level stays. Channel 170 gives level 3, since 175 is only 5 away.
int NearestCubeLevel(int channel) {
  int nearest = 0;
  for (int level = 1; level < 6; ++level) {
    if (std::abs(kCubeLevels[level] - channel) < std::abs(kCubeLevels[nearest] - channel))
      nearest = level;
  }
  return nearest;
}

int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

constexpr int kLightGrey = 7;

// How light a colour looks (its luma, in thousandths).
int Lightness(Rgb value) { return 299 * value.red + 587 * value.green + 114 * value.blue; }

// PC colours 0-7 have blue in bit 0 and red in bit 2; ANSI the other way round.
int AnsiOrder(int color) { return ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2); }

std::string Channels(Rgb value) {
  return std::to_string(value.red) + ";" + std::to_string(value.green) + ";" +
         std::to_string(value.blue);
}

// Built once: the attribute of every cell sent goes through these. The
// palettes without tables of their own come last.
constexpr int kTabled = 3;
// The first index is the Palette value itself, so the first three enumerators must keep the order
// in which the tables are filled.
struct ParameterTables {
  std::array<std::array<std::string, 16>, kTabled> foreground;
  std::array<std::array<std::string, 8>, kTabled> background;
};

const ParameterTables& Tables() {
  static const ParameterTables tables = [] {
    ParameterTables built;
    for (int color = 0; color < 16; ++color) {
      const Rgb value = kPcValues[color];
      // Blue, 0;0;170, lands on cube levels 0, 0 and 3, which is entry 19.
      const std::string table = std::to_string(NearestTableColor(value));
      // Blue is PC colour 1 and ANSI colour 4, so it becomes 34, and bright blue, 9, becomes 94.
      built.foreground[0][color] = std::to_string((color >= 8 ? 90 : 30) + AnsiOrder(color & 7));
      built.foreground[1][color] = "38;5;" + table;
      built.foreground[2][color] = "38;2;" + Channels(value);
      if (color >= 8) continue;
      built.background[0][color] = std::to_string(40 + AnsiOrder(color));
      built.background[1][color] = "48;5;" + table;
      built.background[2][color] = "48;2;" + Channels(value);
    }
    return built;
  }();
  return tables;
}

}  // namespace

Rgb PcColorValue(int color) { return kPcValues[color & 15]; }

int NearestTableColor(Rgb value) {
  const int red = NearestCubeLevel(value.red), green = NearestCubeLevel(value.green),
            blue = NearestCubeLevel(value.blue);
  const Rgb cube{kCubeLevels[red], kCubeLevels[green], kCubeLevels[blue]};
  // The grey ramp runs 8, 18, ..., 238; the grey nearest to a colour is the
  // one nearest to the mean of its channels.
  const int mean = (value.red + value.green + value.blue) / 3;
  // Subtracting 3 makes the division round to the nearest step: a mean of 85 gives step 8, level
  // 88. The clamp is for light colours, as a mean of 255 would give step 25.
  const int step = std::clamp((mean - 3) / 10, 0, 23);
  const int level = 8 + 10 * step;
  // On a tie the cube wins. Grey 85 is nearer to 88 than to the cube's 95, so it becomes entry
  // 240; white matches the cube exactly and stays 231.
  if (SquaredDistance(value, {level, level, level}) < SquaredDistance(value, cube))
    return 232 + step;
  return 16 + 36 * red + 6 * green + blue;
}

const std::string& ForegroundParameters(Palette palette, int color) {
  // Only palettes with a table may be passed; LookOf asks for the eight colours through kTerminal.
  return Tables().foreground[static_cast<int>(palette)][color & 15];
}

const std::string& BackgroundParameters(Palette palette, int color) {
  return Tables().background[static_cast<int>(palette)][color & 7];
}

ColorLook LookOf(Palette palette, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  switch (palette) {
    case Palette::kEightColors:
      // Bright red, 12, becomes bold with the parameter of colour 4, which is 31.
      return {foreground >= 8, false, &ForegroundParameters(Palette::kTerminal, foreground & 7),
              &BackgroundParameters(Palette::kTerminal, background)};
    case Palette::kMonochrome:
      // White on blue is bold but not reversed, as blue is the darker; blue on red is reversed, as
      // red is the lighter. Equal lightness stays plain unless the background is light grey.
      return {foreground >= 8,
              background == kLightGrey ||
                  Lightness(kPcValues[background]) > Lightness(kPcValues[foreground]),
              nullptr, nullptr};
    default:
      return {false, false, &ForegroundParameters(palette, foreground),
              &BackgroundParameters(palette, background)};
  }
}

}  // namespace pw::platform::terminal
