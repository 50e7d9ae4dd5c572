#include <string>

#include "settings/Settings.h"
#include "shell/UpperCase.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void SaveConfig(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  MessagePanel(program);
  screen.Locate(16, 12);
  screen.WriteLine("This saves a special configuration. You should test");
  screen.Locate(17, 12);
  screen.WriteLine("your figures thoroughly before saving.");
  screen.Locate(18, 12);
  screen.WriteLine("Press or click on Y to save....any other to exit");
  std::string SaveAnswer;
  if (state.MouseFound == "YES") {
    YesNoBox(program);
    SaveAnswer = state.Answer;
  } else {
    SaveAnswer = program.pc.keyboard.WaitForKey();
  }
  if (UpperCase(SaveAnswer) == "Y") {
    screen.Locate(18, 12);
    screen.WriteLine("File would be saved here");
  }
  state.MenuStart = 0;
  state.EntryStart = 1;
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
