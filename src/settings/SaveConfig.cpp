/*
 * Asks whether to save in a message panel, writes a single line on the screen when the answer is
 * Y, and sets the menu to reopen on File.
 */
#include <string>

#include "platform/runtime/UpperCase.h"
#include "settings/Settings.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void SaveConfig(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  const std::string SaveAnswer = Ask(program, AskBox::kYesNo,
                                     {"This saves a special configuration. You should test",
                                      "your figures thoroughly before saving.",
                                      "Press or click on Y to save....any other to exit"});
  // A typed y counts as Y, and a click on YES returns Y too.
  if (platform::UpperCase(SaveAnswer) == "Y") {
    screen.Locate(18, 12);
    screen.WriteLine("File would be saved here");
  }
  OpenOnFileMenu(state);
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
