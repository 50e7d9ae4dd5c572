#include "dos/DosCommands.h"
#include "platform/runtime/Failure.h"

namespace pw {

// The catalogue runs over the menu screen still shown: no colours, no clear.
void RunCatalog(Program& program) {
  const std::string CatalogPath = program.state.HomeDir + "programs.com";
  program.pc.screen.Locate(1, 1);
  // A catalogue that cannot be started is passed over without a word.
  platform::ResumeNext([&] { RunCommand(program, InterpreterWord(CatalogPath)); });
  OpenOnFileMenu(program.state);
}

}  // namespace pw
