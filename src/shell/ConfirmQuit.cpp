#include <string>

#include "shell/Shell.h"
#include "shell/UpperCase.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void ConfirmQuit(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  MessagePanel(program);
  screen.Locate(16, 12);
  screen.Write("Are you sure you want to quit (Y/N)? ");
  screen.Locate(18, 12);
  screen.WriteLine("Press Y or N or click with mouse.");
  if (state.MouseFound == "YES") {
    YesNoBox(program);
  } else {
    state.Answer = program.pc.keyboard.WaitForKey();
  }
  const std::string quit_answer = state.Answer;
  if (UpperCase(quit_answer) == "Y") {
    screen.SetColors(state.ForeColor, state.BackColor);
    QuitProgram(program);
  }
  state.MenuStart = 0;
  state.EntryStart = 1;
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
