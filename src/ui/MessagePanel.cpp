/*
 * Draws the empty frame that Ask then fills with its lines and a box.
 */
#include "ui/Dialogs.h"

namespace pw {

void MessagePanel(Program& program) {
  auto& screen = program.pc.screen;
  const auto& state = program.state;
  // With its two corners the edge spans 60 columns, 10 to 69.
  const std::string edge(58, '\xCD');
  screen.SetColors(state.ForeColor, state.BackColor);
  screen.Locate(15, 10);
  screen.Write("\xC9" + edge);
  screen.WriteLine("\xBB");
  for (int row = 16; row <= 18; ++row) {
    screen.Locate(row, 10);
    // The blanks wipe whatever stood inside the frame.
    screen.Write("\xBA" + std::string(58, ' '));
    screen.WriteLine("\xBA");
  }
  screen.Locate(19, 10);
  screen.Write("\xC8" + edge + "\xBC");
}

}  // namespace pw
