#include "menubar/RunMenuBar.h"
#include "shell/Shell.h"
#include "ui/Mouse.h"

namespace pw {

void MainLoop(Program& program) {
  ShellState& state = program.state;
  for (;;) {
    // ButtonState is left as the last status request saw it: a button held
    // from the press that ran the last command acts on the menu only once
    // it has been let go.
    FillMenuTable(program);
    RunMenuBar(program.pc, state.Choice, state.MenuTable, state.ForeColor, state.BackColor,
               state.KeyHelpLine, state.MenuStart, state.EntryStart, state.MouseFound,
               state.ButtonState);
    if (state.MouseFound == "YES") MouseHide(program.pc);
    DispatchChoice(program);
  }
}

}  // namespace pw
