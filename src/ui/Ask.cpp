#include "ui/Dialogs.h"

namespace pw {

std::string Ask(Program& program, AskBox box, const std::array<std::string_view, 3>& lines) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  MessagePanel(program);
  for (int line = 0; line < 3; ++line) {
    if (lines[line].empty()) continue;
    screen.Locate(16 + line, 12);
    screen.WriteLine(lines[line]);
  }
  if (state.MouseFound != "YES") {
    // No button to stand on: the cursor at the start of the message.
    screen.Locate(16, 12);
    return program.pc.keyboard.WaitForKey();
  }
  if (box == AskBox::kYesNo) {
    YesNoBox(program);
    return state.Answer;
  }
  OkBox(program);
  return state.OkKey;
}

}  // namespace pw
