#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void CommandLineInfo(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  MessagePanel(program);
  screen.Locate(16, 12);
  screen.WriteLine("Paperwren can crunch and print a file automatically.");
  screen.Locate(17, 12);
  screen.WriteLine("Just add a file specification to the command line.");
  screen.Locate(18, 12);
  screen.WriteLine("          Click on OK or press any key.");
  if (state.MouseFound == "YES") {
    OkBox(program);
  } else {
    program.pc.keyboard.WaitForKey();
  }
  state.MenuStart = 0;
  state.EntryStart = 1;
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
