/*
 * Sends the state's PrinterReset text and a line end, and pauses only after OpenOnFileMenu.
 */
#include "dos/DosCommands.h"
#include "ui/Dialogs.h"

namespace pw {

void SendPrinterReset(Program& program) {
  program.pc.printer.Write(program.state.PrinterReset + "\r\n");
  OpenOnFileMenu(program.state);
  PauseLoop(program);
}

}  // namespace pw
