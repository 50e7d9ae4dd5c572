#pragma once
// Code page 437, the character set of the PC text screen, and its Unicode
// glyphs: every code 0-255 has one (0-31 and 127 included, as the display
// draws them in a cell; 0 is drawn as a blank).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform {

char32_t GlyphOf(std::uint8_t code);
// The code whose glyph this is; codes below 32 and 127 map to themselves.
std::optional<std::uint8_t> CodeOf(char32_t glyph);
// The glyph of a code as UTF-8.
std::string GlyphUtf8(std::uint8_t code);

// Text conversions for file names and child output. Codes below 128 stay
// bytes as they are; characters code page 437 lacks become '?'.
std::string Cp437ToUtf8(std::string_view text);
std::string Utf8ToCp437(std::string_view text);

// One UTF-8 character at the start of text: its code and length in bytes;
// nothing when the text ends inside it. A malformed byte gives U+FFFD.
struct Utf8Char {
  char32_t code;
  std::size_t length;
};
std::optional<Utf8Char> NextUtf8(std::string_view text);

}  // namespace pw::platform
