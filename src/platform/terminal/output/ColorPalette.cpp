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

TerminalColor ColorIn(Palette palette, int color) {
  color &= 15;
  switch (palette) {
    case Palette::kPcIndexed:
      return {NearestTableColor(kPcValues[color]), std::nullopt};
    case Palette::kPcDirect:
      return {0, kPcValues[color]};
    case Palette::kEightColors:
      return {AnsiOrder(color & 7), std::nullopt};
    default:
      return {AnsiOrder(color & 7) | (color & 8), std::nullopt};
  }
}

ColorLook LookOf(Palette palette, int foreground, int background) {
  foreground &= 15;
  background &= 7;
  if (palette == Palette::kMonochrome) {
    return {foreground >= 8,
            background == kLightGrey ||
                Lightness(kPcValues[background]) > Lightness(kPcValues[foreground]),
            std::nullopt, std::nullopt};
  }
  return {palette == Palette::kEightColors && foreground >= 8, false, ColorIn(palette, foreground),
          ColorIn(palette, background)};
}

}  // namespace pw::platform::terminal
