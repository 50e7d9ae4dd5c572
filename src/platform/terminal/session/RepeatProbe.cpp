#include "platform/terminal/session/RepeatProbe.h"

namespace pw::platform::terminal {
namespace {

constexpr std::chrono::milliseconds kAnswerTimeout{200};

}  // namespace

bool TerminalRepeats(const Tty& tty, TerminalInput& input, bool utf8) {
  // In UTF-8 a glyph beyond ASCII, as most runs are (some terminals repeat
  // only ASCII), and the plain form of the request, which every terminal
  // that answers at all knows; its answer is taken as one only during this
  // wait.
  tty.Write(utf8 ? "\x1b[H\u2591\x1b[1b\x1b[6n" : "\x1b[H-\x1b[1b\x1b[6n");
  const auto report = input.AwaitCursorReport(kAnswerTimeout, true);
  return report && report->row == 1 && report->col == 3;
}

}  // namespace pw::platform::terminal
