#include "dos/DosCommands.h"

namespace pw {

void SendFormFeed(Program& program) {
  program.pc.printer.Write("\f\r\n");
  program.state.MenuStart = 0;
  program.state.EntryStart = 1;
}

}  // namespace pw
