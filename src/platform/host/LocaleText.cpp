/*
 * Turns UTF-8 into the locale's character set, and single high bytes of that set into code points,
 * by way of iconv. The constructor does the setup once: a UTF-8 set needs no converter, while for
 * another set it opens one for output and fills a table for the bytes 0x80 to 0xFF. Encode and
 * FromUtf8 use the kept converter; DecodeByte only looks in the table. Where no converter can be
 * opened, characters beyond ASCII have no encoding and FromUtf8 writes "?" for them.
 */
#include "platform/host/LocaleText.h"

#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include <array>
#include <clocale>
#include <cstdint>

#include "platform/runtime/CodePage437.h"

namespace pw::platform {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

bool NamesUtf8(const std::string& charset) {
  return ::strcasecmp(charset.c_str(), "UTF-8") == 0 || ::strcasecmp(charset.c_str(), "UTF8") == 0;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Converts all of in; nothing when a character cannot be converted or the
// input ends inside one.
std::optional<std::string> Convert(iconv_t converter, std::string_view in) {
  if (converter == kNoConverter) return std::nullopt;
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  // One input byte gets 1 * 8 + 16 = 24 bytes of room; a conversion that needed more would fail
  // with E2BIG and give nothing.
  std::string out(in.size() * 8 + 16, '\0');
  char* in_at = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  if (::iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // The shift back to the initial state, for character sets that have one.
  if (::iconv(converter, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::string LocaleCharset() {
  // Set from the environment as curses programs do, read, and set back.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string it returned.
  const std::string kept = previous != nullptr ? previous : "C";
  std::setlocale(LC_CTYPE, "");
  std::string charset = ::nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, kept.c_str());
  return charset;
}

struct LocaleText::Converters {
  iconv_t to_charset = kNoConverter;
  std::array<std::optional<char32_t>, 128> high_bytes{};

  ~Converters() {
    if (to_charset != kNoConverter) ::iconv_close(to_charset);
  }
};

LocaleText::LocaleText(std::string charset)
    : charset_(std::move(charset)), utf8_(NamesUtf8(charset_)) {
  if (utf8_) return;
  converters_ = std::make_unique<Converters>();
  converters_->to_charset = ::iconv_open(charset_.c_str(), "UTF-8");
  const iconv_t from_charset = ::iconv_open("UTF-8", charset_.c_str());
  if (from_charset == kNoConverter) return;
  // Each byte is converted alone, so one that only begins a longer character fails as incomplete
  // and its entry stays empty.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char in[] = {static_cast<char>(byte)};
    const auto utf8 = Convert(from_charset, std::string_view(in, 1));
    const auto decoded = utf8 ? NextUtf8(*utf8) : std::nullopt;
    if (decoded && decoded->length == utf8->size() && decoded->code != U'\uFFFD') {
      converters_->high_bytes[byte - 0x80] = decoded->code;
    }
  }
  ::iconv_close(from_charset);
}

LocaleText::~LocaleText() = default;
LocaleText::LocaleText(LocaleText&&) noexcept = default;
LocaleText& LocaleText::operator=(LocaleText&&) noexcept = default;

std::string LocaleText::Encode(char32_t c) const {
  if (utf8_) return Utf8Of(c);
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  return Convert(converters_->to_charset, Utf8Of(c)).value_or("");
}

std::string LocaleText::FromUtf8(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto next = NextUtf8(utf8);
    const std::size_t length = next ? next->length : utf8.size();
    // U+FFFD may be the decoder's answer to a bad byte or a character really in the text; only the
    // latter starts with EF BF BD.
    const bool malformed = !next || (next->code == U'\uFFFD' && !utf8.starts_with("\xEF\xBF\xBD"));
    const std::string encoded = malformed ? "" : Encode(next->code);
    out += encoded.empty() ? "?" : encoded;
    utf8.remove_prefix(length);
  }
  return out;
}

std::optional<char32_t> LocaleText::DecodeByte(std::uint8_t byte) const {
  // The UTF-8 test must come before the table is touched, since converters_ is null then.
  if (utf8_ || byte < 0x80) return std::nullopt;
  return converters_->high_bytes[byte - 0x80];
}

}  // namespace pw::platform
