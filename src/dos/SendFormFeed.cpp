/*
 * Writes a form feed and a line end to the printer before OpenOnFileMenu.
 */
#include "dos/DosCommands.h"

namespace pw {

void SendFormFeed(Program& program) {
  program.pc.printer.Write("\f\r\n");
  OpenOnFileMenu(program.state);
}

}  // namespace pw
