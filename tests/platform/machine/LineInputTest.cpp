/*
 * Scripts keystrokes, calls InputNumber or InputText, and checks the returned value together with
 * the echoed rows and the cursor. The keys must be typed before the call, because a read with
 * nothing left in the script ends the run. A refused reply makes the same call ask again, so each
 * refusal case also scripts an acceptable second reply. Rounds within a test share one screen and
 * keyboard, so a round that left keys unread would feed them to the next.
 */
#include <gtest/gtest.h>

#include "platform/machine/LineInput.h"
#include "support/ScreenExpect.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

using test::ScreenShows;

struct LineInputTest : ::testing::Test {
  // Must stay declared before the two references, which are initialised from it in declaration
  // order.
  test::TestMachine t;
  Screen& screen = t.machine.screen();
  Keyboard& keyboard = t.machine.platform().keyboard;
};

TEST_F(LineInputTest, RefusedNumberAsksAgainOnTheFollowingRow) {
  t.machine.Type("abc\r12\r");
  screen.Locate(21, 1);
  EXPECT_EQ(InputNumber(screen, keyboard, "Number:", AfterEnter::kNextRow), 12);
  EXPECT_TRUE(ScreenShows(screen, {.first_row = 21, .rows = R"(
Number:abc      |
Redo from start |
Number:12       |
)"}));
  // The refused reply takes row 21, the message row 22 and the second prompt row 23, so the final
  // Enter leaves the cursor on row 24.
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorCol(), 1);
}

TEST_F(LineInputTest, StayingOnTheRowTheRefusalStillGoesBelow) {
  t.machine.Type("a,b\rok\r");
  screen.Locate(16, 12);
  EXPECT_EQ(InputText(screen, keyboard, "Enter: ", AfterEnter::kStayOnRow), "ok");
  EXPECT_TRUE(ScreenShows(screen, {.first_row = 16, .rows = R"(
           Enter: a,b|
Redo from start|
Enter: ok|
)"}));
  EXPECT_EQ(screen.CursorRow(), 18);
  // "Enter: ok" fills nine cells from column 1, so staying on the row means column 10.
  EXPECT_EQ(screen.CursorCol(), 10);
}

TEST_F(LineInputTest, NumberReplies) {
  const std::pair<const char*, std::int16_t> accepted[] = {
      {"\r", 0}, {"  \r", 0}, {" 7 \r", 7}, {"12.5\r", 12}, {"-9\r", -9}, {"32767\r", 32767},
  };
  for (const auto& [typed, value] : accepted) {
    t.machine.Type(typed);
    EXPECT_EQ(InputNumber(screen, keyboard, "?", AfterEnter::kNextRow), value) << typed;
  }
  // These are a value beyond 16 bits, two fields, two numbers parted by a blank, and no number at
  // all.
  for (const char* refused : {"40000\r", "3,4\r", "1 2\r", "x\r"}) {
    t.machine.Type(refused).Type("5\r");
    const long scrolls_before = screen.ScrollCount();
    screen.Locate(1, 1);
    EXPECT_EQ(InputNumber(screen, keyboard, "?", AfterEnter::kNextRow), 5) << refused;
    EXPECT_EQ(screen.CursorRow(), 4) << refused;
    EXPECT_EQ(screen.ScrollCount(), scrolls_before);
  }
}

TEST_F(LineInputTest, TextFieldRules) {
  const std::pair<const char*, const char*> accepted[] = {
      {"  hello world  \r", "hello world"},
      {"\"a, b\"\r", "a, b"},
      {" \"quoted\"  \r", "quoted"},
      {"\"open, to the end\r", "open, to the end"},
      {"\r", ""},
  };
  for (const auto& [typed, text] : accepted) {
    t.machine.Type(typed);
    EXPECT_EQ(InputText(screen, keyboard, "?", AfterEnter::kNextRow), text) << typed;
  }
  // A comma outside quotes starts a second field even when nothing follows it, and only blanks may
  // follow a closing quote.
  for (const char* refused : {"a,b\r", "\"a\" b\r", "a,\r"}) {
    t.machine.Type(refused).Type("z\r");
    EXPECT_EQ(InputText(screen, keyboard, "?", AfterEnter::kNextRow), "z") << refused;
  }
}

TEST_F(LineInputTest, BackspaceAndEscEditTheEchoedLine) {
  t.machine.Type("abx\bc\r");
  screen.Locate(5, 1);
  EXPECT_EQ(InputText(screen, keyboard, ">", AfterEnter::kStayOnRow), "abc");
  EXPECT_TRUE(ScreenShows(screen, {.first_row = 5, .rows = ">abc |"}));

  // The hex escape ends at "r" only because that is no hex digit; a reply starting with a to f
  // would be swallowed into it.
  t.machine.Type("wrong\x1bright\r");
  screen.Locate(6, 1);
  EXPECT_EQ(InputText(screen, keyboard, ">", AfterEnter::kStayOnRow), "right");
  EXPECT_TRUE(ScreenShows(screen, {.first_row = 6, .rows = ">right |"}));
}

TEST_F(LineInputTest, LongLinesWrapAndBackspaceCrossesBack) {
  const std::string long_reply(100, 'm');
  t.machine.Type(long_reply + "\b\b\r");
  screen.Locate(10, 70);
  EXPECT_EQ(InputText(screen, keyboard, "mask: ", AfterEnter::kStayOnRow), std::string(98, 'm'));
  // The prompt fills columns 70 to 75, so the 100 characters split into 5 on row 10, 80 on row 11
  // and 15 on row 12. Two backspaces leave 13 there.
  EXPECT_EQ(screen.CharAt(11, 80), 'm');
  EXPECT_EQ(screen.CharAt(12, 1), 'm');
  EXPECT_EQ(screen.CharAt(12, 13), 'm');
  EXPECT_EQ(screen.CharAt(12, 14), ' ');
  EXPECT_FALSE(screen.CursorVisible());
}

// A line takes 255 characters; keys past them are neither kept nor echoed,
// and a character erased makes room for one more.
TEST_F(LineInputTest, LineTakesTwoHundredFiftyFiveCharacters) {
  struct Case {
    std::string typed;
    std::string line;
  };
  const std::string full(255, 'a');
  const std::vector<Case> cases = {
      {std::string(254, 'a') + "b", std::string(254, 'a') + "b"},
      {full + "b", full},
      {full + "bcd", full},
      {full + "bc\bz", std::string(254, 'a') + "z"},
  };
  for (const Case& c : cases) {
    // Wipes the previous round's echo, so the cells checked below were written by this round.
    screen.Clear();
    t.machine.Type(c.typed + "\r");
    screen.Locate(1, 1);
    EXPECT_EQ(InputText(screen, keyboard, ">", AfterEnter::kStayOnRow), c.line) << c.typed.size();
    // The prompt and 255 characters fill rows 1 to 3 and 16 cells of row 4.
    EXPECT_EQ(screen.CharAt(4, 16), static_cast<std::uint8_t>(c.line.back())) << c.typed.size();
    EXPECT_EQ(screen.CharAt(4, 17), ' ') << c.typed.size();
  }
}

}  // namespace
}  // namespace pw::platform
