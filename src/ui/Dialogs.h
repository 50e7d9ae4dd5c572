#pragma once
// The small screen pieces every command uses to ask and tell.

#include "shell/Program.h"

namespace pw {

// The framed panel on rows 15-19, columns 10-69, in ForeColor on BackColor.
void MessagePanel(Program& program);
// The YES/NO box at the panel's right edge; result in Answer.
void YesNoBox(Program& program);
// The OK box at the panel's right edge; result in OkKey (empty on a click).
void OkBox(Program& program);
// A busy pause of 30,000 counting steps.
void PauseLoop();
// A 1000 Hz tone of one clock tick.
void ErrorBeep(Program& program);

}  // namespace pw
