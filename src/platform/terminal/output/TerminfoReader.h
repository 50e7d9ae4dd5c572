#pragma once
// Reads a terminal's entry from the terminfo database through ncurses'
// low-level interface; nothing of the curses screen layer is used.

#include <optional>
#include <string>

#include "platform/runtime/Environment.h"
#include "platform/terminal/output/TerminalCapabilities.h"
#include "platform/terminal/output/TerminalGlyphs.h"

namespace pw::platform::terminal {

// The entry of term, or nothing when the database does not know it (or
// term is empty).
std::optional<TerminfoEntry> ReadTerminfo(const std::string& term);

// The capabilities of the terminal an environment names (TERM, COLORTERM,
// PWPALETTE), from its entry.
TerminalCapabilities LearnCapabilities(const Environment& environment);

// The alternate character set of term's entry, or nothing when the
// database does not know it.
std::optional<AlternateCharset> ReadAlternateCharset(const std::string& term);
// That of the terminal TERM names; xterm's for a TERM terminfo does not know.
AlternateCharset LearnAlternateCharset(const Environment& environment);

}  // namespace pw::platform::terminal
