#pragma once
// The small screen pieces every command uses to ask and tell.

#include <array>
#include <string>
#include <string_view>

#include "record/Program.h"

namespace pw {

// The box a dialog offers when there is a mouse.
enum class AskBox { kYesNo, kOk };

// The framed panel on rows 15-19, columns 10-69, in ForeColor on BackColor.
void MessagePanel(Program& program);
// The YES/NO box at the panel's right edge, the cursor on YES; result in
// Answer.
void YesNoBox(Program& program);
// The OK box at the panel's right edge, the cursor on OK; result in OkKey
// (empty on a click).
void OkBox(Program& program);
// A dialog in one call: the MessagePanel, its lines at column 12 of rows 16,
// 17 and 18 (an empty line is not written), then, when MouseFound is "YES",
// the box; otherwise one key, with the cursor at the start of the first
// line. Returns the answer: the box's (Answer or OkKey) or the key. Where
// the answer goes is the caller's business.
std::string Ask(Program& program, AskBox box, const std::array<std::string_view, 3>& lines = {});
// A short pause, about a tenth of a second, with what was drawn on the
// screen; keys typed meanwhile wait in the keyboard buffer.
void PauseLoop(Program& program);
// A 1000 Hz tone of one clock tick.
void ErrorBeep(Program& program);

}  // namespace pw
