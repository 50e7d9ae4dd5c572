/*
 * Shows three lines of help in an OK panel, ignores which key or click closed it, and reopens the
 * File menu.
 */
#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void CommandLineInfo(Program& program) {
  ShellState& state = program.state;
  Ask(program, AskBox::kOk,
      {"Paperwren can crunch and print a file automatically.",
       "Just add a file specification to the command line.",
       "          Click on OK or press any key."});
  OpenOnFileMenu(state);
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
