/*
 * Draws the pieces of the button boxes and runs their shared wait, in which a key takes precedence
 * over the mouse.
 */
#include "ui/ButtonBox.h"

#include "ui/Mouse.h"

namespace pw {

void BoxPiece(Program& program, int row, int col, std::string_view text, bool reversed) {
  const auto& state = program.state;
  auto& screen = program.pc.screen;
  if (reversed) {
    screen.SetColors(state.BackColor, state.ForeColor);
  } else {
    screen.SetColors(state.ForeColor, state.BackColor);
  }
  screen.Locate(row, col);
  screen.Write(text);
  // Later writes rely on the normal colours being back after a reversed piece.
  screen.SetColors(state.ForeColor, state.BackColor);
}

bool WaitForKeyOrButton(Program& program, std::string& key, bool held) {
  auto& state = program.state;
  // With held true the loop ends on DOWN, with false on UP.
  do {
    key = program.pc.keyboard.Poll();
    if (!key.empty()) return true;
    MouseStatus(program.pc, state.MouseCol, state.MouseRow, state.ButtonState, state.MouseFound);
  } while ((state.ButtonState == "DOWN") != held);
  return false;
}

}  // namespace pw
