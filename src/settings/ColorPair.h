#pragma once
// The colour pair the program draws with, and the file that keeps it.

#include <string_view>

namespace pw {

inline constexpr std::string_view kColorFileName = "COLOR.DAT";
inline constexpr int kColorFileNumber = 1;
inline constexpr int kDefaultForeColor = 7;
inline constexpr int kDefaultBackColor = 0;

// A background number 8-15 shows as that number minus 8.
inline constexpr int ShownBackground(int back) { return back >= 8 ? back - 8 : back; }

// A pair the program can draw with: a foreground 0-15 on a background 0-15.
// The refusals keep the screen readable. The display keeps only the low bits
// of other numbers, so they would show a colour nobody chose; and a pair
// that draws text in its own background colour would hide every menu and
// dialog, with no way left to see the colour screen that mends it. The
// colour screen checks what is typed with it, and the start-up what the
// colour file holds, which may have been edited by hand.
inline constexpr bool IsUsableColorPair(int fore, int back) {
  return fore >= 0 && fore <= 15 && back >= 0 && back <= 15 && fore != ShownBackground(back);
}

}  // namespace pw
