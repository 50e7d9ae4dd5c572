#pragma once
// The screen as text for assertions and failure messages: each row as UTF-8
// glyphs, with runs of attributes other than a default one marked
// "{key:text}" after an attribute table.

#include <cstdint>
#include <map>
#include <string>

#include "platform/machine/Screen.h"

namespace pw::platform::headless {

// Row text as UTF-8 glyphs, columns first..last (1-based).
std::string RowText(const Screen& screen, int row, int first = 1, int last = Screen::kCols);

// Attribute keys: a letter or digit naming an attribute byte.
using AttributeKeys = std::map<char, std::uint8_t>;

// One row with its attribute runs marked; attributes without a key get
// a key of their own, added to keys ('A', 'B', ... not yet used).
std::string MarkedRow(const Screen& screen, int row, std::uint8_t default_attr, AttributeKeys& keys,
                      int first = 1, int last = Screen::kCols, bool visible = false);

// The whole screen, marked, with its attribute table at the end.
std::string DumpScreen(const Screen& screen, std::uint8_t default_attr = 0x07);

// "fg on bg" for an attribute byte, for readable tables.
std::string DescribeAttribute(std::uint8_t attr);

}  // namespace pw::platform::headless
