#include <string>

#include "platform/runtime/Failure.h"
#include "settings/Settings.h"

namespace pw {
namespace {
constexpr int kConfigFile = 7;
}

void LoadConfig(Program& program) {
  ShellState& state = program.state;
  platform::Dos& dos = program.pc.dos;
  platform::TextFiles& files = dos.files();
  try {
    const std::string ConfigPath = state.HomeDir + std::string(kConfigFileName);
    dos.Open(kConfigFile, ConfigPath, platform::FileMode::kInput, kSettingsFileLimit);
    state.ConfigNumber1 = files.ReadNumber(kConfigFile);
    state.ConfigNumber2 = files.ReadNumber(kConfigFile);
    state.HomeDir = files.ReadText(kConfigFile);
    state.ConfigText4 = files.ReadText(kConfigFile);
    state.ConfigText5 = files.ReadText(kConfigFile);
    state.ConfigText6 = files.ReadText(kConfigFile);
  } catch (const platform::Failure&) {
    // A missing file, a short one or a number out of range: what was read
    // so far stays, the rest keeps its value.
    state.ConfigFailed = 1;
  }
  files.Close(kConfigFile);
}

}  // namespace pw
