/*
 * Writes text mixed with control bytes to a Screen and checks the resulting cells and cursor.
 */
#include <gtest/gtest.h>

#include "platform/headless/CapturedChildren.h"
#include "support/ScreenExpect.h"

namespace pw::platform::headless {
namespace {

TEST(ChildOutput, LandsAtTheCursorWithControlsActing) {
  Screen screen;
  screen.Locate(3, 5);
  // The literal breaks after \x1b because a 7 there would join the hex escape.
  ShowChildOutput(screen,
                  "dir\n\ta\tb\rX\bY\x1b[1;31m!\x1b"
                  "7\n direct\xE2\x96\x88.txt\n");
  // Tabs stop at columns 9 and 17, and Y overwrites X.
  EXPECT_TRUE(test::ScreenShows(screen, {.first_row = 3, .rows = R"(
    dir|
Y!      a       b|
 direct█.txt|
)"}));
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(screen.CursorCol(), 1);
}

}  // namespace
}  // namespace pw::platform::headless
