#include <string>

#include "platform/Failure.h"
#include "settings/Settings.h"
#include "shell/UpperCase.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void DeleteConfig(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  platform::Keyboard& keyboard = program.pc.keyboard;
  MessagePanel(program);
  screen.Locate(16, 12);
  screen.Write("Delete old configuration (Y/N)? ");
  screen.Locate(18, 12);
  screen.WriteLine("Press or click Y to delete -- any other aborts");
  std::string DeleteAnswer;
  if (state.MouseFound == "YES") {
    YesNoBox(program);
    DeleteAnswer = state.Answer;
  } else {
    DeleteAnswer = keyboard.WaitForKey();
  }
  try {
    if (UpperCase(DeleteAnswer) == "Y") {
      // The HomeDir of now, which the configuration file itself may have set.
      const std::string DeletePath = state.HomeDir + "PAPRWREN.CFG";
      program.pc.dos.DeleteFile(DeletePath);
    }
  } catch (const platform::Failure&) {
    // Missing, refused or in a missing directory: all read the same.
    MessagePanel(program);
    screen.Locate(16, 12);
    screen.WriteLine("No configuration file found....");
    screen.Locate(17, 12);
    screen.WriteLine("Click OK or press a key to continue");
    if (state.MouseFound == "YES") {
      OkBox(program);
    } else {
      while (keyboard.Poll().empty()) {
      }
    }
  }
  state.MenuStart = 0;
  state.EntryStart = 1;
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
