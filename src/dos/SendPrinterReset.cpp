#include "dos/DosCommands.h"
#include "ui/Dialogs.h"

namespace pw {

void SendPrinterReset(Program& program) {
  program.pc.printer.Write(program.state.PrinterReset + "\r\n");
  program.state.MenuStart = 0;
  program.state.EntryStart = 1;
  PauseLoop();
}

}  // namespace pw
