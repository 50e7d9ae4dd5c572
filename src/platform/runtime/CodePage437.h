#pragma once
// Code page 437, the character set of the PC text screen, and its Unicode
// glyphs: every code 0-255 has one (0-31 and 127 included, as the display
// draws them in a cell; 0 is drawn as a blank).

#include <algorithm>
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

// Whether text is printable ASCII alone (codes 32-126), as most names are:
// the same bytes in UTF-8 and in code page 437, a column each.
inline bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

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
// Appends one character as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// File names. The DOS spelling of a host name (UTF-8 bytes as the host holds
// them) has every character code page 437 has as its code, glyphs of codes
// 1-31 and 127 included, and kSubstitute for the rest: characters the code
// page lacks, control characters, bytes that are no UTF-8, and the
// backslash, which separates DOS names. Every spelling without kSubstitute
// belongs to exactly one host name, HostSpelling gives it back.
inline constexpr char kSubstitute = '?';
std::string DosSpelling(std::string_view host_name);
// The host name of a DOS name: codes below 32 and 127 as their glyphs.
std::string HostSpelling(std::string_view dos_name);

// Upper case for every letter of code page 437 that has both cases (a-z,
// the accented letters, sigma and phi); other codes unchanged. Names are
// compared without regard to case through it.
std::uint8_t FoldCase(std::uint8_t code);
std::string FoldCase(std::string_view text);

}  // namespace pw::platform
