#pragma once
// Number conversions of the program's runtime: the value of a text, rounding
// to the nearest integer with halves to the even neighbour, 16-bit range.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform {

// The number at the start of text, leading blanks skipped, with an optional
// sign and fraction; 0 when the text does not begin with a number.
double ValueOfText(std::string_view text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// RoundHalfEven, then the 16-bit signed range; Failure "Overflow" outside it.
std::int16_t ToInt16(double value);

// The whole of text as exactly one number (blanks around it allowed), or
// nothing when it is anything else. An empty text is no number.
std::optional<double> ParseWholeNumber(std::string_view text);

// A number as the screen and files write it: a blank (or a minus sign), the
// digits, a blank. 7 -> " 7 ", -3 -> "-3 ".
std::string NumberText(int value);

}  // namespace pw::platform
