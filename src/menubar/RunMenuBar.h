#pragma once
// The pull-down menu bar: paints the menu screen, lets the user move through
// the menus with keys and the mouse, and leaves the choice in choice: 10 x
// menu index + entry number, or -1 for Esc.

#include <cstdint>
#include <string>

#include "platform/machine/Platform.h"
#include "shell/record/ShellState.h"

namespace pw {

void RunMenuBar(platform::Platform& pc, std::int16_t& choice, const MenuTable& menu_table,
                std::int16_t fore_color, std::int16_t back_color, const std::string& key_help_line,
                std::int16_t menu_start, std::int16_t entry_start, const std::string& mouse_found);

}  // namespace pw
