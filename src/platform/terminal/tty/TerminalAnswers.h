#pragma once
// What the terminal tells about itself when asked: the input side reads it
// from the answers, the output side draws by it.

namespace pw::platform::terminal {

// Which glyphs the repeat control repeats (some terminals only ASCII).
enum class Repeat { kNone, kAscii, kAny };

// What the terminal told about itself when asked.
struct TerminalAnswers {
  bool answered = false;  // it answered at all
  int colors = 0;         // the colours it shows, 0 when it did not tell
  bool direct_color = false;
  Repeat repeat = Repeat::kNone;
  bool mouse = false;  // it reports the mouse the xterm way
  bool operator==(const TerminalAnswers&) const = default;
};

}  // namespace pw::platform::terminal
