#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

// Without a mouse there is no box to click, so the demonstration takes the
// answer from the keyboard, as the quit question does.
void YesNoDemo(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  if (state.MouseFound == "YES") MouseHide(pc);
  state.MenuStart = 0;
  state.EntryStart = 1;
  MessagePanel(program);
  if (state.MouseFound == "YES") {
    YesNoBox(program);
  } else {
    state.Answer = pc.keyboard.WaitForKey();
  }
  pc.screen.Locate(22, 40);
  pc.screen.Write(state.Answer);
  pc.keyboard.WaitForKey();
}

}  // namespace pw
