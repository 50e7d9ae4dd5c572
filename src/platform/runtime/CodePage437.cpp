/*
 * Converts between code page 437 and Unicode, for running text and for file names, and folds the
 * case of code page letters. kGlyphs is the one source for both directions: ReverseTable is
 * derived from it and answers CodeOf. AppendUtf8 writes UTF-8, and NextUtf8 reads it one character
 * at a time for the loops in Utf8ToCp437 and DosSpelling. Text conversion lets control codes
 * through, while the file name functions replace them or spell them as glyphs.
 */
#include "platform/runtime/CodePage437.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace pw::platform {
namespace {

// The glyph of every code as the PC text display draws it; 0 shows as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Built on the first call and never deleted, so the reference stays valid even while other static
// objects are being destroyed.
const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
  static const auto* table = [] {
    auto* reverse = new std::unordered_map<char32_t, std::uint8_t>;
    // Counting down lets the lowest code win if a glyph occurs twice. Code 0 is left out because
    // its glyph is the blank, which belongs to 32.
    for (int code = 255; code >= 1; --code)
      (*reverse)[kGlyphs[code]] = static_cast<std::uint8_t>(code);
    // Control characters keep their own codes when they come as text.
    for (int code = 0; code < 32; ++code)
      (*reverse)[static_cast<char32_t>(code)] = static_cast<std::uint8_t>(code);
    (*reverse)[0x7F] = 0x7F;
    (*reverse)[0x20] = 0x20;
    return reverse;
  }();
  return *table;
}

}  // namespace

// Puts the top bits in the lead byte and six bits in each following byte: U+00E9 becomes 0xC3
// 0xA9. Surrogates and values past U+10FFFF are not checked for, so the caller must not pass them.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t GlyphOf(std::uint8_t code) { return kGlyphs[code]; }

// Two characters can share a code: U+2022, the glyph of 7, and the control character U+0007 both
// give 7. A caller that must not get control codes from control characters has to filter them
// first, as DosSpelling does.
std::optional<std::uint8_t> CodeOf(char32_t glyph) {
  const auto& reverse = ReverseTable();
  auto found = reverse.find(glyph);
  if (found == reverse.end()) return std::nullopt;
  return found->second;
}

std::string GlyphUtf8(std::uint8_t code) {
  std::string out;
  AppendUtf8(out, kGlyphs[code]);
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: with a signed char the high codes would be negative and pass the
  // ASCII test.
  for (unsigned char code : text) {
    if (code < 0x80) {
      out += static_cast<char>(code);  // plain ASCII and controls stay as they are
    } else {
      AppendUtf8(out, kGlyphs[code]);
    }
  }
  return out;
}

// Nothing means that the text is empty or ends inside a sequence, so more bytes could complete it.
// Malformed input instead gives U+FFFD with a length of at least 1, so a caller that removes that
// length always moves on.
std::optional<Utf8Char> NextUtf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  // A continuation byte without a lead, or a byte from 0xF8 up, starts no sequence and is skipped
  // alone.
  if (length == 0) return Utf8Char{U'\uFFFD', 1};
  // This comes before the following bytes are looked at, so 0xE2 and "A" at the end count as cut
  // short, not as malformed.
  if (text.size() < length) return std::nullopt;
  // The shift leaves just the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    // Only the bytes before the offending one are consumed, since that one may start a character:
    // in 0xE2 "AB" the "A" is still read next.
    if ((next & 0xC0) != 0x80) return Utf8Char{U'\uFFFD', i};
    c = (c << 6) | (next & 0x3F);
  }
  // An overlong form (a "/" in two bytes), a surrogate or a code past
  // U+10FFFF is no character: its lead byte is malformed.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  // 0xC0 0xAF decodes to 0x2F, below the 0x80 that two bytes must reach, and is refused.
  if (c < kShortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    return Utf8Char{U'\uFFFD', 1};
  }
  return Utf8Char{c, length};
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    // Runs of ASCII go over as they are.
    const auto ascii_end =
        std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
    if (ascii_end != text.begin()) {
      out.append(text.begin(), ascii_end);
      text.remove_prefix(static_cast<std::size_t>(ascii_end - text.begin()));
      continue;
    }
    auto next = NextUtf8(text);
    if (!next) {  // cut short at the end
      // One "?" stands for the whole unfinished rest, however many bytes it has.
      out += '?';
      break;
    }
    auto code = next->code < 0x80
                    ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(next->code))
                    : CodeOf(next->code);
    out += code ? static_cast<char>(*code) : '?';
    text.remove_prefix(next->length);
  }
  return out;
}

std::string DosSpelling(std::string_view host_name) {
  // Plain names are returned unchanged. Bytes from 0x80 up fail this test whether char is signed
  // or not: they are either negative or above 0x7E.
  if (std::all_of(host_name.begin(), host_name.end(),
                  [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; })) {
    return std::string(host_name);
  }
  std::string out;
  out.reserve(host_name.size());
  while (!host_name.empty()) {
    // A sequence cut short at the end is malformed byte by byte.
    const auto next = NextUtf8(host_name);
    // Unlike Utf8ToCp437, this goes on after a cut: a name ending in 0xE2 0x98 gets two
    // substitutes, one for each byte.
    const std::size_t length = next ? next->length : 1;
    const char32_t c = next ? next->code : U'\uFFFD';
    host_name.remove_prefix(length);
    if (c >= 0x20 && c < 0x7F) {
      // A backslash separates directories in DOS, so one inside a host name would read as a path.
      out += c == U'\\' ? kSubstitute : static_cast<char>(c);
      continue;
    }
    // A glyph of the code page; controls (C0, DEL, C1) and U+FFFD have none.
    const auto code = c >= 0xA0 ? CodeOf(c) : std::nullopt;
    // Without the 0xA0 limit CodeOf would hand a control character back as its own code, such as
    // 10 for a line feed.
    out += code ? static_cast<char>(*code) : kSubstitute;
  }
  return out;
}

std::string HostSpelling(std::string_view dos_name) {
  if (IsPrintableAscii(dos_name)) return std::string(dos_name);
  std::string out;
  out.reserve(dos_name.size());
  for (const unsigned char code : dos_name) {
    if (code >= 0x20 && code < 0x7F) {
      out += static_cast<char>(code);
    } else {
      // Control codes become their glyphs, so 7 is spelled U+2022, which DosSpelling turns back
      // into 7. Code 0 does not survive the round trip: it becomes a blank and returns as 32.
      AppendUtf8(out, kGlyphs[code]);
    }
  }
  return out;
}

std::uint8_t FoldCase(std::uint8_t code) {
  if (code >= 'a' && code <= 'z') return static_cast<std::uint8_t>(code - 'a' + 'A');
  // Letters whose capital the code page lacks, such as 0x83 (a circumflex), fall to the default
  // and stay as they are.
  switch (code) {
    case 0x87:
      return 0x80;  // c cedilla
    case 0x81:
      return 0x9A;  // u diaeresis
    case 0x82:
      return 0x90;  // e acute
    case 0x84:
      return 0x8E;  // a diaeresis
    case 0x86:
      return 0x8F;  // a ring
    case 0x91:
      return 0x92;  // ae
    case 0x94:
      return 0x99;  // o diaeresis
    case 0xA4:
      return 0xA5;  // n tilde
    case 0xE5:
      return 0xE4;  // sigma
    case 0xED:
      return 0xE8;  // phi
    default:
      return code;
  }
}

// Works byte by byte, so the length is kept and the text must already be in the code page. In
// UTF-8 the second byte of U+00E4, 0xA4, would turn into 0xA5 and make it U+00E5.
std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(FoldCase(static_cast<std::uint8_t>(c)));
  return folded;
}

}  // namespace pw::platform
