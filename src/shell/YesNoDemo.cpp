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
  OpenOnFileMenu(state);
  state.Answer = Ask(program, AskBox::kYesNo);
  pc.screen.Locate(22, 40);
  pc.screen.Write(state.Answer);
  pc.keyboard.WaitForKey();
}

}  // namespace pw
