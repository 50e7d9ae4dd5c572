// The size notice fits the window it stands in: its lines are as wide as
// the window at most and break between words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/output/TerminfoReader.h"
#include "platform/terminal/session/WindowSizeCheck.h"

namespace pw::platform::terminal {
namespace {

TEST(SizeNotice, WrapsAtBlanksToTheWindowsWidth) {
  struct Case {
    int width;
    std::vector<std::string> lines;
  };
  const std::string text =
      "Make the window at least 80 x 25 (it is 60 x 20), or press Ctrl-C to leave.";
  const Case cases[] = {
      {80, {text}},
      {0, {text}},  // a terminal that does not tell its width
      {60, {"Make the window at least 80 x 25 (it is 60 x 20), or press", "Ctrl-C to leave."}},
      {20,
       {"Make the window at", "least 80 x 25 (it is", "60 x 20), or press", "Ctrl-C to leave."}},
      // A word wider than the window is all that is cut.
      {5,
       {"Make", "the", "windo", "w at", "least", "80 x", "25", "(it", "is 60", "x", "20),", "or",
        "press", "Ctrl-", "C to", "leave", "."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapWords(text, c.width), c.lines) << c.width;
  }
}

// With the entry's controls: those of cons25, which has no ESC [ 2 J.
TEST(SizeNotice, ClearsTheScreenAndPutsTheLinesBelowEachOther) {
  EXPECT_EQ(SizeNotice({40, 10}, ReadTerminfo("cons25")->controls),
            "\x1b[m\x1b[H\x1b[J"
            "Make the window at least 80 x 25 (it is\r\n40 x 10), or press Ctrl-C to leave.");
}

}  // namespace
}  // namespace pw::platform::terminal
