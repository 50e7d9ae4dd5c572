#pragma once
// Reads a terminal's entry from the terminfo database through ncurses'
// low-level interface; nothing of the curses screen layer is used.

#include <optional>
#include <string>

#include "platform/runtime/Environment.h"
#include "platform/terminal/output/TerminalCapabilities.h"
#include "platform/terminal/output/TerminalControls.h"

namespace pw::platform::terminal {

// The entry of term, or nothing when the database does not know it (or
// term is empty).
std::optional<TerminfoEntry> ReadTerminfo(const std::string& term);

// The capabilities of the terminal an environment names (TERM, COLORTERM,
// PWPALETTE), from its entry and what it answered.
TerminalCapabilities LearnCapabilities(const Environment& environment,
                                       const TerminalAnswers& answers, bool linux_console);

// The controls of the terminal TERM names; xterm's for a TERM terminfo
// does not know.
TerminalControls LearnControls(const Environment& environment);

// Why the program cannot draw on the terminal TERM names, as the one line
// the user reads: its entry says it cannot move the cursor to a cell
// (TERM=dumb). Nothing when it can, or when terminfo does not know it.
std::optional<std::string> UnusableTerminal(const Environment& environment,
                                            const std::string& program);

}  // namespace pw::platform::terminal
