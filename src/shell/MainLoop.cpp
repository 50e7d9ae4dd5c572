#include "menubar/RunMenuBar.h"
#include "shell/Shell.h"
#include "ui/Mouse.h"

namespace pw {

void MainLoop(Program& program) {
  ShellState& state = program.state;
  for (;;) {
    state.ButtonState = "UP";
    FillMenuTable(program);
    RunMenuBar(program.pc, state.Choice, state.MenuTable, state.ForeColor, state.BackColor,
               state.KeyHelpLine, state.MenuStart, state.EntryStart, state.MouseFound);
    if (state.MouseFound == "YES") MouseHide(program.pc);
    DispatchChoice(program);
  }
}

}  // namespace pw
