#pragma once
// Drawing shared by the YES/NO and OK boxes.

#include <string_view>

#include "shell/Program.h"

namespace pw {

// Writes text at row, col in the normal colours, or reversed.
void BoxPiece(Program& program, int row, int col, std::string_view text, bool reversed = false);

// The waiting cycle of a box: polls the keyboard into key until a key comes
// (returns true) or a status request sees a button held (returns false,
// with MouseCol and MouseRow where it was held).
bool WaitForKeyOrPress(Program& program, std::string& key);

// Polls the keyboard into key while status requests still see a button held
// (returns true on a key, false once the button is seen up).
bool WaitForKeyOrRelease(Program& program, std::string& key);

}  // namespace pw
