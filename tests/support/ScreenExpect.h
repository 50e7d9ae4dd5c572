#pragma once
// Screen assertions in the style of text-editor screen tests: the expected
// rows written as text, runs in other attributes marked "{key:text}" with a
// table of keys, the rest in a default attribute. On failure the actual rows
// are printed the same way, the differing ones marked with '*'.
//
//   EXPECT_TRUE(ScreenShows(screen, {.first_row = 1, .rows = R"(
//   ╔═════{A:F)ile}═══
//   )", .keys = {{'A', 0xF7}}}));
//
// Each expected row is compared over as many columns as it holds, from
// first_col; a '|' that ends a row marks its end (so trailing blanks show)
// and is not compared; "\{", "\}", "\|" or "\\" stands for that character.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/headless/ScreenDump.h"
#include "platform/machine/Screen.h"

namespace pw::test {

struct ScreenExpectation {
  int first_row = 1;
  int first_col = 1;
  std::string rows;  // one expected row a line; a leading and a trailing newline are ignored
  platform::headless::AttributeKeys keys = {};
  std::uint8_t default_attr = 0x07;
  bool check_attributes = true;
  bool visible = false;  // compare the cells as shown, with the mouse pointer
};

testing::AssertionResult ScreenShows(const platform::Screen& screen,
                                     const ScreenExpectation& expected);

// The attribute byte of a colour pair, for attribute tables.
constexpr std::uint8_t Attr(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}

}  // namespace pw::test
