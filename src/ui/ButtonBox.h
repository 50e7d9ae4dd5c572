#pragma once
// Drawing shared by the YES/NO and OK boxes.

#include <string_view>

#include "record/Program.h"

namespace pw {

// Writes text at row, col in the normal colours, or reversed.
void BoxPiece(Program& program, int row, int col, std::string_view text, bool reversed = false);

// The waiting cycle of a box: polls the keyboard into key, with a status
// request after each empty poll, until a key comes (returns true) or a
// request sees a button held, or none when held is false (returns false,
// with MouseCol and MouseRow where the pointer was).
bool WaitForKeyOrButton(Program& program, std::string& key, bool held = true);

}  // namespace pw
