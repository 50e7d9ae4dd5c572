#pragma once
// What the terminal is sent for each code of the screen. In UTF-8 every
// code goes out as its glyph. In any other character set the lines, the
// shades and the block are drawn from the terminal's alternate character
// set as its terminfo entry gives it (a double line as the single one, every
// shade as the checkerboard); the other characters go out in the character
// set where it has them in one byte, "?" where it does not, unless the
// alternate set has them (the degree sign, the arrows in ASCII).

#include <array>
#include <cstdint>
#include <string>

#include "platform/host/LocaleText.h"

namespace pw::platform::terminal {

// A terminal's alternate character set, from its terminfo entry.
struct AlternateCharset {
  std::string pairs;   // acsc: each line-drawing character, then the one it is sent as
  std::string enter;   // smacs
  std::string leave;   // rmacs
  std::string enable;  // enacs: sent before the set is first entered
  bool operator==(const AlternateCharset&) const = default;
};

// The set a terminal terminfo does not know is taken to have: xterm's.
AlternateCharset XtermAlternateCharset();

struct TerminalGlyph {
  std::string bytes;
  bool alternate = false;  // sent between enter and leave
  bool repeatable = true;  // one character that the repeat control may send again
  // Sent in reverse video (rev), the cell filled in its foreground colour;
  // the colours are set again after it.
  bool reversed = false;
};

class TerminalGlyphs {
 public:
  // UTF-8.
  TerminalGlyphs();
  TerminalGlyphs(const LocaleText& charset, const AlternateCharset& alternate);

  const TerminalGlyph& Of(std::uint8_t code) const { return glyphs_[code]; }
  const AlternateCharset& alternate() const { return alternate_; }

 private:
  std::array<TerminalGlyph, 256> glyphs_;
  AlternateCharset alternate_;
};

}  // namespace pw::platform::terminal
