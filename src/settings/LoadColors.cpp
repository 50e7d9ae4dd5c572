#include "platform/doskernel/ColorFile.h"
#include "settings/Settings.h"

namespace pw {

void LoadColors(Program& program) {
  ShellState& state = program.state;
  const platform::ColorFilePair pair = platform::ReadColorFile(program.pc.dos, state.HomeDir);
  state.ForeColor = static_cast<std::int16_t>(pair.fore);
  state.BackColor = static_cast<std::int16_t>(pair.back);
  // Without both numbers the screen is left as it is.
  if (pair.both_read) {
    program.pc.screen.SetColors(state.ForeColor, state.BackColor);
    program.pc.screen.Clear();
  }
}

}  // namespace pw
