#include <string>

#include "platform/Failure.h"
#include "settings/ColorPair.h"
#include "settings/Settings.h"

namespace pw {
void LoadColors(Program& program) {
  ShellState& state = program.state;
  platform::Dos& dos = program.pc.dos;
  state.ForeColor = kDefaultForeColor;
  state.BackColor = kDefaultBackColor;
  try {
    dos.Open(kColorFileNumber, state.HomeDir + std::string(kColorFileName), platform::FileMode::kInput);
    state.ForeColor = dos.files().ReadNumber(kColorFileNumber);
    state.BackColor = dos.files().ReadNumber(kColorFileNumber);
    dos.files().Close(kColorFileNumber);
    if (IsUsableColorPair(state.ForeColor, state.BackColor)) {
      program.pc.screen.SetColors(state.ForeColor, state.BackColor);
      program.pc.screen.Clear();
    }
  } catch (const platform::Failure&) {
    // No file, too short, or a number beyond 16 bits: the values read before
    // the failure stay, and the screen is left as it is.
    dos.files().Close(kColorFileNumber);
  }
  // A pair the colour screen would not offer is not drawn with.
  if (!IsUsableColorPair(state.ForeColor, state.BackColor)) {
    state.ForeColor = kDefaultForeColor;
    state.BackColor = kDefaultBackColor;
  }
}

}  // namespace pw
