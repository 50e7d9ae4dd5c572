/*
 * Checks the number rules the programs rely on: reading numbers from text, rounding halves to
 * even, the 16-bit range and the written form.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"

namespace pw::platform {
namespace {

// The longest number at the start counts, after leading blanks: "1e" lacks exponent digits and
// gives 1, and text without a number gives 0.
TEST(Numbers, ValueOfText) {
  const std::pair<const char*, double> cases[] = {
      {"12", 12},   {"  12.5abc", 12.5}, {"-9", -9},    {"abc", 0}, {"", 0},
      {" .5", 0.5}, {"7 8", 7},          {"1e3", 1000}, {"1e", 1},  {"+4", 4},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ValueOfText(text), value) << text;
}

TEST(Numbers, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {12.5, 12}, {2.4, 2}, {2.6, 3}, {-3.5, -4},
  };
  for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

// Rounding comes before the range check. So -32768.5 goes to the even -32768 and fits, while
// 32767.5 goes to 32768 and overflows.
TEST(Numbers, SixteenBitRange) {
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_EQ(ToInt16(-32768.5), -32768);
  for (double value : {32767.5, 40000.0, -32769.0, 1e300}) {
    try {
      ToInt16(value);
      // Reached only when ToInt16 returns instead of throwing.
      ADD_FAILURE() << value;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Message(), "Overflow");
    }
  }
}

// Here the whole text must be one number, with blanks allowed around it but not inside.
TEST(Numbers, WholeNumberAndWrittenForm) {
  EXPECT_EQ(ParseWholeNumber(" 12 "), 12);
  EXPECT_EQ(ParseWholeNumber("-3.25"), -3.25);
  EXPECT_FALSE(ParseWholeNumber(""));
  EXPECT_FALSE(ParseWholeNumber("12,3"));
  EXPECT_FALSE(ParseWholeNumber("12a"));
  EXPECT_FALSE(ParseWholeNumber("1 2"));
  // A number that is not negative has a blank in the place of the sign, and a blank follows either
  // kind.
  EXPECT_EQ(NumberText(7), " 7 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(-3), "-3 ");
  EXPECT_EQ(NumberText(-32768), "-32768 ");
}

}  // namespace
}  // namespace pw::platform
