#pragma once
// Finds out whether the terminal knows the repeat control (CSI n b) for the
// screen's glyphs: one glyph and one repeat are written at the top left and
// the cursor position asked for. A terminal that does not answer is taken not
// to know it. utf8: whether the terminal takes UTF-8; outside it only runs of
// one-byte characters are repeated, and such a glyph is tried.

#include "platform/terminal/input/TerminalInput.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

bool TerminalRepeats(const Tty& tty, TerminalInput& input, bool utf8);

}  // namespace pw::platform::terminal
