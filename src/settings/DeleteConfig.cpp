#include <string>

#include "platform/runtime/Failure.h"
#include "platform/runtime/UpperCase.h"
#include "settings/Settings.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void DeleteConfig(Program& program) {
  ShellState& state = program.state;
  const std::string DeleteAnswer = Ask(
      program, AskBox::kYesNo,
      {"Delete old configuration (Y/N)? ", "", "Press or click Y to delete -- any other aborts"});
  try {
    if (platform::UpperCase(DeleteAnswer) == "Y") {
      // The HomeDir of now, which the configuration file itself may have set.
      const std::string DeletePath = state.HomeDir + "PAPRWREN.CFG";
      program.pc.dos.DeleteFile(DeletePath);
    }
  } catch (const platform::Failure&) {
    // Missing, refused or in a missing directory: all read the same.
    Ask(program, AskBox::kOk,
        {"No configuration file found....", "Click OK or press a key to continue"});
  }
  OpenOnFileMenu(state);
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
