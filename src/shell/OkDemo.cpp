#include "shell/Shell.h"
#include "ui/Dialogs.h"

namespace pw {

void OkDemo(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  OpenOnFileMenu(state);
  if (state.MouseFound == "YES") {
    OkBox(program);
  } else {
    state.OkKey = pc.keyboard.WaitForKey();
  }
  // Drawn in the colours current now: the box's, or those the menu bar left.
  pc.screen.Locate(22, 55);
  pc.screen.WriteLine("Button or key pressed");
  pc.keyboard.WaitForKey();
}

}  // namespace pw
