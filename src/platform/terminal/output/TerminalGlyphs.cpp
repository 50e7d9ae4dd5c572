#include "platform/terminal/output/TerminalGlyphs.h"

#include "platform/runtime/CodePage437.h"

namespace pw::platform::terminal {
namespace {

// A code drawn from the alternate character set: by the character that
// names it there, and by an ASCII stand-in where the terminal has none
// (lines, shades and arrows; "?" for the rest). Lines and shades always
// come from the set; the other codes only where the locale's character set
// lacks them.
struct AlternateGlyph {
  std::uint8_t code;
  char name;
  char stand_in;  // 0: "?"
  bool line;
};

constexpr char kBlock = '0';

constexpr AlternateGlyph kAlternateGlyphs[] = {
    {0xB0, 'a', ':', true},  {0xB1, 'a', ':', true},  {0xB2, 'a', ':', true},
    {0xB3, 'x', '|', true},  {0xB4, 'u', '+', true},  {0xB5, 'u', '+', true},
    {0xB6, 'u', '+', true},  {0xB7, 'k', '+', true},  {0xB8, 'k', '+', true},
    {0xB9, 'u', '+', true},  {0xBA, 'x', '|', true},  {0xBB, 'k', '+', true},
    {0xBC, 'j', '+', true},  {0xBD, 'j', '+', true},  {0xBE, 'j', '+', true},
    {0xBF, 'k', '+', true},  {0xC0, 'm', '+', true},  {0xC1, 'v', '+', true},
    {0xC2, 'w', '+', true},  {0xC3, 't', '+', true},  {0xC4, 'q', '-', true},
    {0xC5, 'n', '+', true},  {0xC6, 't', '+', true},  {0xC7, 't', '+', true},
    {0xC8, 'm', '+', true},  {0xC9, 'l', '+', true},  {0xCA, 'v', '+', true},
    {0xCB, 'w', '+', true},  {0xCC, 't', '+', true},  {0xCD, 'q', '-', true},
    {0xCE, 'n', '+', true},  {0xCF, 'v', '+', true},  {0xD0, 'v', '+', true},
    {0xD1, 'w', '+', true},  {0xD2, 'w', '+', true},  {0xD3, 'm', '+', true},
    {0xD4, 'm', '+', true},  {0xD5, 'l', '+', true},  {0xD6, 'l', '+', true},
    {0xD7, 'n', '+', true},  {0xD8, 'n', '+', true},  {0xD9, 'j', '+', true},
    {0xDA, 'l', '+', true},  {0xDB, kBlock, 0, true}, {0xF8, 'f', 0, false},
    {0xF1, 'g', 0, false},   {0xF3, 'y', 0, false},   {0xF2, 'z', 0, false},
    {0xE3, '{', 0, false},   {0x9C, '}', 0, false},   {0xFA, '~', 0, false},
    {0xF9, '~', 0, false},   {0x07, '~', 0, false},   {0x04, '`', 0, false},
    {0x1A, '+', '>', false}, {0x1B, ',', '<', false}, {0x18, '-', '^', false},
    {0x19, '.', 'v', false}, {0x10, '+', '>', false}, {0x11, ',', '<', false},
    {0x1E, '-', '^', false}, {0x1F, '.', 'v', false},
};

// Without a block in the alternate set, a blank in reverse video fills the
// cell in its foreground colour.
const TerminalGlyph kReverseBlank{" ", false, false, true};

// What the terminal sends for a character of the alternate set, if it has it.
std::optional<char> InAlternateSet(const AlternateCharset& alternate, char name) {
  if (alternate.enter.empty()) return std::nullopt;
  for (std::size_t at = 0; at + 1 < alternate.pairs.size(); at += 2) {
    if (alternate.pairs[at] == name) return alternate.pairs[at + 1];
  }
  return std::nullopt;
}

// A code in the character set: its one byte there, else nothing. Longer
// forms are left out: the character sets that have them draw most such
// characters two cells wide.
std::optional<TerminalGlyph> InCharset(const LocaleText& charset, std::uint8_t code) {
  const std::string bytes = charset.Encode(GlyphOf(code));
  if (bytes.size() != 1) return std::nullopt;
  return TerminalGlyph{bytes};
}

}  // namespace

AlternateCharset XtermAlternateCharset() {
  return {"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""};
}

TerminalGlyphs::TerminalGlyphs() {
  for (int code = 0; code < 256; ++code)
    glyphs_[code] = {GlyphUtf8(static_cast<std::uint8_t>(code))};
}

TerminalGlyphs::TerminalGlyphs(const LocaleText& charset, const AlternateCharset& alternate)
    : alternate_(alternate) {
  if (charset.utf8()) {
    *this = TerminalGlyphs();
    alternate_ = alternate;
    return;
  }
  for (int code = 0; code < 256; ++code) {
    glyphs_[code] =
        InCharset(charset, static_cast<std::uint8_t>(code)).value_or(TerminalGlyph{"?"});
  }
  for (const AlternateGlyph& glyph : kAlternateGlyphs) {
    if (!glyph.line && glyphs_[glyph.code].bytes != "?") continue;
    if (const auto sent = InAlternateSet(alternate, glyph.name)) {
      glyphs_[glyph.code] = {std::string(1, *sent), true, false};
    } else if (glyph.name == kBlock) {
      glyphs_[glyph.code] = kReverseBlank;
    } else if (glyph.stand_in != 0) {
      glyphs_[glyph.code] = {std::string(1, glyph.stand_in)};
    }
  }
}

}  // namespace pw::platform::terminal
