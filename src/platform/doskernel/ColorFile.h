#pragma once
// The colour file COLOR.DAT in the home directory, which keeps the pair the
// program draws with from one run to the next: its format, the one rule by
// which the program and the manual viewer read it, and its writer.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doskernel/Dos.h"

namespace pw::platform {

inline constexpr std::string_view kColorFileName = "COLOR.DAT";
inline constexpr int kColorFileNumber = 1;
inline constexpr int kDefaultForeColor = 7;
inline constexpr int kDefaultBackColor = 0;

// The settings files are read no further than this: the six fields of the
// configuration file (the colour file has two), 255 characters each at most,
// fit in it with their quotes, blanks and line ends several times over.
inline constexpr std::uint64_t kSettingsFileLimit = 4096;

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

struct ColorFilePair {
  int fore = kDefaultForeColor;
  int back = kDefaultBackColor;  // 0-7: the colour shown
  // Both numbers came from the file: the screen takes the pair at once.
  bool both_read = false;
  bool operator==(const ColorFilePair&) const = default;
};

// The pair in home + "COLOR.DAT" (home a DOS path, written with its closing
// backslash; empty for the current directory). The numbers read before a
// failure (no file, a short one, a number beyond 16 bits) stay: a file of
// one number gives that foreground on black. A pair that is not usable
// gives 7 on 0.
ColorFilePair ReadColorFile(Dos& dos, const std::string& home);

// Writes fore and back into home + "COLOR.DAT", a number a line. The new file
// takes the old one's place only once it is whole, so a failed save leaves
// the old colours.
void WriteColorFile(Dos& dos, const std::string& home, int fore, int back);

}  // namespace pw::platform
