#include "dos/DosCommands.h"

namespace pw {

void ReadManual(Program& program) {
  ShellState& state = program.state;
  const std::string ManualPath = state.HomeDir + "PWMAN.COM";
  program.pc.screen.SetColors(state.ForeColor, state.BackColor);
  program.pc.screen.Clear();
  RunCommand(program, ManualPath);
  OpenOnFileMenu(state);
}

}  // namespace pw
