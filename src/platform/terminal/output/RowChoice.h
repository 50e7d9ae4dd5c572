#pragma once
// Which rows of the screen a window shorter than 25 rows leaves out. Only a
// row that carries nothing may go: its 80 cells are one character in one
// colour pair (the menu's shade, blank rows), and it is neither the first
// row (the title), nor the last (the help line), nor the cursor's (what is
// active). The rows are taken from the bottom up, and they stay as they are
// while each of them still carries nothing, so that nothing on the window
// moves while the screen does not need those rows.

#include <optional>

#include "platform/machine/Screen.h"
#include "platform/terminal/tty/RowMap.h"

namespace pw::platform::terminal {

// The map for a window of window_rows rows (every row shown when it has 25
// or more, or when its size is unknown: 0), keeping the rows current leaves
// out where it can; nothing when the screen holds too few rows to leave out.
std::optional<RowMap> ChooseRows(const Screen& screen, int window_rows, const RowMap& current);

}  // namespace pw::platform::terminal
