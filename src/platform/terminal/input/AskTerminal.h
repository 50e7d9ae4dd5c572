#pragma once
// The questions the program asks the terminal before it draws, and what
// the answers tell: whether the repeat control works (a glyph and a repeat
// are written at the top left and the cursor position asked for, once for
// an ASCII glyph and, in UTF-8, once for one beyond ASCII), the terminal's name and
// version (XTVERSION), the secondary device attributes, and its colours as
// its own terminfo knows them (XTGETTCAP for colors and RGB). The round
// ends with the primary device attributes, which every terminal answers, so
// a question the terminal ignores costs no wait.

#include <string>
#include <vector>

#include "platform/terminal/input/InputDecoder.h"
#include "platform/terminal/input/TerminalInput.h"
#include "platform/terminal/tty/TerminalAnswers.h"

namespace pw::platform::terminal {

// identify: whether the questions after the repeat control's are asked;
// the Linux console, which tells nothing more, shows some of them as text.
// utf8: whether the terminal takes UTF-8.
std::string StartUpQuestions(bool identify, bool utf8);

// What the answers to StartUpQuestions, in the order they came, tell.
TerminalAnswers ReadAnswers(const std::vector<InputEvent>& answers);

// How long the program waits for the primary device attributes: a
// terminal far away over a slow line answers well within it.
inline constexpr std::chrono::milliseconds kAnswerTimeout{1500};

// Asks StartUpQuestions, draws nothing meanwhile; a terminal that did not
// answer in time is taken to have told nothing.
TerminalAnswers AskTerminal(TerminalInput& input, bool identify, bool utf8);

// The question every terminal answers, alone: its answer comes after
// everything the terminal sent before it.
inline constexpr std::string_view kPrimaryAttributesQuestion = "\x1b[c";

// The cursor position request in the form every terminal answers, ending a
// round as above, and the position found in the answers.
inline constexpr std::string_view kCursorQuestion = "\x1b[6n\x1b[c";
std::optional<CursorReport> CursorIn(const std::vector<InputEvent>& answers);

}  // namespace pw::platform::terminal
