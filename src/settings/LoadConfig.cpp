#include "platform/doskernel/ConfigFile.h"
#include "settings/Settings.h"

namespace pw {

void LoadConfig(Program& program) {
  ShellState& state = program.state;
  // A missing file, a short one or a number out of range: what was read so
  // far stays, the rest keeps its value.
  platform::ConfigFields fields{state.ConfigNumber1, state.ConfigNumber2, state.HomeDir,
                                state.ConfigText4,   state.ConfigText5,   state.ConfigText6};
  if (!platform::ReadConfigFile(program.pc.dos, state.HomeDir, fields)) state.ConfigFailed = 1;
  state.ConfigNumber1 = fields.number1;
  state.ConfigNumber2 = fields.number2;
  state.HomeDir = fields.home;
  state.ConfigText4 = fields.text4;
  state.ConfigText5 = fields.text5;
  state.ConfigText6 = fields.text6;
}

}  // namespace pw
