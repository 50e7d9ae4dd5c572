/*
 * Clears the screen, says how to return, and runs the interpreter with an empty line, for which
 * RunCommand passes no "/C".
 */
#include "dos/DosCommands.h"

namespace pw {

void ShellToDos(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  pc.screen.SetColors(state.ForeColor, state.BackColor);
  pc.screen.Clear();
  pc.screen.Locate(1, 1);
  pc.screen.WriteLine("Enter Exit to return to Paperwren");
  RunCommand(program, "");
  OpenOnFileMenu(state);
}

}  // namespace pw
