/*
 * Reads numbers from text, and turns numbers into 16-bit integers or text. ScanNumber does the
 * parsing for both readers: ValueOfText takes whatever number leads the text, while
 * ParseWholeNumber accepts the result only if it used up everything between the outer blanks. Text
 * that is no number gives 0 or nullopt; only ToInt16 throws.
 */
#include "platform/runtime/Numbers.h"

#include <cctype>
#include <cmath>

#include "platform/runtime/Failure.h"

namespace pw::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads a number at the start of text: sign, digits, optional fraction and
// exponent. Returns how many characters it used (0 when there is none).
std::size_t ScanNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double mantissa = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    mantissa = mantissa * 10 + (text[i++] - '0');
    digits = true;
  }
  // Digits may stand on either side of the point: "5." and ".5" are numbers, "." alone is not.
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      mantissa += (text[i++] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits) return 0;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    // A separate index keeps i in place until digits are found: "2e" uses one character, "2e3" all
    // three.
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    int exponent = 0;
    bool exponent_digits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      // Stops growing at four digits, so a long exponent cannot overflow the int.
      if (exponent < 1000) exponent = exponent * 10 + (text[j] - '0');
      ++j;
      exponent_digits = true;
    }
    if (exponent_digits) {
      mantissa *= std::pow(10.0, exponent_negative ? -exponent : exponent);
      i = j;
    }
  }
  value = negative ? -mantissa : mantissa;
  return i;
}

}  // namespace

double ValueOfText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  double value = 0;
  return ScanNumber(text.substr(start), value) ? value : 0;
}

// nearbyint follows the current rounding mode, which is halves to even by default.
double RoundHalfEven(double value) { return std::nearbyint(value); }

std::int16_t ToInt16(double value) {
  const double rounded = RoundHalfEven(value);
  // Negated so that NaN fails too. The range applies after rounding: 32767.5 becomes 32768 and
  // overflows, -32768.5 becomes -32768 and passes.
  if (!(rounded >= -32768 && rounded <= 32767)) throw Failure("Overflow");
  return static_cast<std::int16_t>(rounded);
}

std::optional<double> ParseWholeNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && IsBlank(text[end - 1])) --end;
  const std::string_view body = text.substr(start, end - start);
  double value = 0;
  if (body.empty() || ScanNumber(body, value) != body.size()) return std::nullopt;
  return value;
}

std::string NumberText(int value) {
  // Widened before negating, because the lowest int has no positive counterpart in int.
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -static_cast<long>(value) : value) +
         " ";
}

}  // namespace pw::platform
