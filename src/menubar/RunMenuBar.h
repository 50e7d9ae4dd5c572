#pragma once
// The pull-down menu bar: paints the menu screen, lets the user move through
// the menus with keys and the mouse, and leaves the choice in choice: 10 x
// menu index + entry number, or -1 for Esc.
//
// button is the button state of the last mouse status request, "DOWN" or
// not, and is left as the menu bar's last request saw it: "DOWN" after a
// choice made by a press. One click makes one choice: a button still held
// from the press that ran the last command (button "DOWN" on entry) acts
// only after a request has seen it up, so that it does not choose again on
// the menu that opened under it.

#include <cstdint>
#include <string>

#include "platform/machine/Platform.h"
#include "record/ShellState.h"

namespace pw {

void RunMenuBar(platform::Platform& pc, std::int16_t& choice, const MenuTable& menu_table,
                std::int16_t fore_color, std::int16_t back_color, const std::string& key_help_line,
                std::int16_t menu_start, std::int16_t entry_start, const std::string& mouse_found,
                std::string& button);

}  // namespace pw
