#pragma once
// The character set of the user's locale, and text turned into it for the
// terminal. The program keeps its text in code page 437 and hands UTF-8 to
// the host; what it shows on a terminal goes out in the character set the
// locale names (LC_ALL, LC_CTYPE or LANG), as the terminal expects it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform {

// The name of the locale's character set as the C library gives it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale and for a
// locale that is not installed). Only the name is read: the program's own
// rules for letters and case stay those of code page 437.
std::string LocaleCharset();

class LocaleText {
 public:
  // charset: a name the C library's converters know.
  explicit LocaleText(std::string charset = LocaleCharset());
  ~LocaleText();
  LocaleText(LocaleText&&) noexcept;
  LocaleText& operator=(LocaleText&&) noexcept;

  bool utf8() const { return utf8_; }
  const std::string& charset() const { return charset_; }

  // The bytes of one character in the character set; empty when the set
  // lacks it.
  std::string Encode(char32_t c) const;
  // UTF-8 text in the character set, "?" for each character the set lacks
  // and for each byte that is no UTF-8.
  std::string FromUtf8(std::string_view utf8) const;
  // The character a byte of 128 or more stands for on its own; nothing
  // where the set has none there (or the byte begins a longer character).
  std::optional<char32_t> DecodeByte(std::uint8_t byte) const;

 private:
  struct Converters;
  std::string charset_;
  bool utf8_;
  std::unique_ptr<Converters> converters_;  // none for UTF-8
};

}  // namespace pw::platform
