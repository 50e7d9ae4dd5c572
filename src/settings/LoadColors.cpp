#include <string>

#include "platform/runtime/Failure.h"
#include "settings/ColorPair.h"
#include "settings/Settings.h"

namespace pw {
void LoadColors(Program& program) {
  ShellState& state = program.state;
  platform::Dos& dos = program.pc.dos;
  state.ForeColor = kDefaultForeColor;
  state.BackColor = kDefaultBackColor;
  bool read_both = false;
  try {
    dos.Open(kColorFileNumber, state.HomeDir + std::string(kColorFileName), platform::FileMode::kInput,
             kSettingsFileLimit);
    state.ForeColor = dos.files().ReadNumber(kColorFileNumber);
    state.BackColor = dos.files().ReadNumber(kColorFileNumber);
    read_both = true;
  } catch (const platform::Failure&) {
    // No file, too short, or a number beyond 16 bits: the values read before
    // the failure stay, and the screen is left as it is.
  }
  dos.files().Close(kColorFileNumber);
  // A pair the program cannot draw with gives way to the defaults.
  if (!IsUsableColorPair(state.ForeColor, state.BackColor)) {
    state.ForeColor = kDefaultForeColor;
    state.BackColor = kDefaultBackColor;
    return;
  }
  // The rest of the program draws with BackColor 0-7, and also uses it as a
  // foreground (reversed pairs, hidden output): it holds the colour shown.
  state.BackColor = ShownBackground(state.BackColor);
  if (read_both) {
    program.pc.screen.SetColors(state.ForeColor, state.BackColor);
    program.pc.screen.Clear();
  }
}

}  // namespace pw
