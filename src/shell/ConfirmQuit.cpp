/*
 * Puts the quit question and either ends the program or sets the menu to reopen on File.
 */
#include <string>

#include "platform/runtime/UpperCase.h"
#include "shell/Shell.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void ConfirmQuit(Program& program) {
  ShellState& state = program.state;
  state.Answer =
      Ask(program, AskBox::kYesNo,
          {"Are you sure you want to quit (Y/N)? ", "", "Press Y or N or click with mouse."});
  const std::string quit_answer = state.Answer;
  if (platform::UpperCase(quit_answer) == "Y") {
    program.pc.screen.SetColors(state.ForeColor, state.BackColor);
    // Does not return, and hides the pointer itself, so the lines below serve only the other
    // answers.
    QuitProgram(program);
  }
  OpenOnFileMenu(state);
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
