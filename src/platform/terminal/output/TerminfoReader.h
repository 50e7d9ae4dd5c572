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

// The entry of the terminal an environment's TERM names, read once for a
// run: the capabilities and the controls below come from it.
std::optional<TerminfoEntry> ReadTerminalEntry(const Environment& environment);

// The capabilities of the terminal an environment names (COLORTERM,
// PWPALETTE), from its entry and what it answered.
TerminalCapabilities LearnCapabilities(const Environment& environment,
                                       const std::optional<TerminfoEntry>& entry,
                                       const TerminalAnswers& answers, bool linux_console);

// The controls of an entry; xterm's for a TERM terminfo does not know.
TerminalControls ControlsOf(const std::optional<TerminfoEntry>& entry);

// Why the program cannot draw on the terminal TERM names, as the one line
// the user reads: its entry says it cannot move the cursor to a cell
// (TERM=dumb). Nothing when it can, or when terminfo does not know it.
std::optional<std::string> UnusableTerminal(const Environment& environment,
                                            const std::string& program);

}  // namespace pw::platform::terminal
