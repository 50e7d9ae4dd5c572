#pragma once
// The colour pair the program draws with, and the file that keeps it.

#include <string_view>

namespace pw {

inline constexpr std::string_view kColorFileName = "COLOR.DAT";
inline constexpr int kColorFileNumber = 1;
inline constexpr int kDefaultForeColor = 7;
inline constexpr int kDefaultBackColor = 0;

// A pair the colour screen offers: a foreground 0-15 on a background 0-7,
// the two different. The display would reduce other numbers (foreground
// & 15, background & 7), which can leave text in one colour on itself.
inline bool IsUsableColorPair(int fore, int back) {
  return fore >= 0 && fore <= 15 && back >= 0 && back <= 7 && fore != back;
}

}  // namespace pw
