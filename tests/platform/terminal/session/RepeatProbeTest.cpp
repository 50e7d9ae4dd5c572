#include "platform/terminal/session/RepeatProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/terminal/FakeTerminal.h"

namespace pw::platform::terminal {
namespace {

using namespace std::chrono_literals;

TEST(RepeatProbeTest, RepeatIsUsedOnlyWhenTheCursorShowsItWorked) {
  const struct {
    std::optional<CursorReport> answer;
    bool repeats;
  } cases[] = {{CursorReport{1, 3}, true}, {CursorReport{1, 2}, false}, {std::nullopt, false}};
  for (const bool utf8 : {true, false}) {
    for (const auto& c : cases) {
      test::FakeTerminal terminal(c.answer, false);  // answers the plain request
      const Tty tty(terminal.Slave(), terminal.Slave());
      const termios raw = tty.Raw();
      ::tcsetattr(tty.in_fd(), TCSANOW, &raw);
      ResizeWatch resize;
      TerminalInput input(tty, resize, 25ms);
      EXPECT_EQ(TerminalRepeats(tty, input, utf8), c.repeats) << (c.answer ? c.answer->col : 0);
      EXPECT_FALSE(input.HasKey());  // the answer is no function key
      // Outside UTF-8 the glyph tried is one the terminal takes as one character.
      const std::string sent = terminal.Received();
      EXPECT_EQ(std::any_of(sent.begin(), sent.end(), [](char byte) { return byte & 0x80; }), utf8) << sent;
    }
  }
}

}  // namespace
}  // namespace pw::platform::terminal
