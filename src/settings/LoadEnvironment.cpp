#include <cmath>
#include <optional>
#include <string>

#include "platform/doskernel/ConfigFile.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"
#include "settings/Settings.h"

namespace pw {
namespace {

// A variable that is set to something; an empty value counts as not set.
std::optional<std::string> Setting(const platform::Dos& dos, const char* name) {
  auto value = dos.GetEnv(name);
  if (value && value->empty()) value.reset();
  return value;
}

}  // namespace

void LoadEnvironment(Program& program) {
  ShellState& state = program.state;
  const platform::Dos& dos = program.pc.dos;
  // A number that does not fit 16 bits skips its statement and leaves the
  // field as it was.
  if (const auto line = Setting(dos, "PWLINE")) {
    platform::ResumeNext(
        [&] { state.LineSetting = platform::ToInt16(platform::ValueOfText(*line)); });
  }
  if (const auto length = Setting(dos, "PWLENGTH")) {
    platform::ResumeNext(
        [&] { state.LengthSetting = platform::ToInt16(platform::ValueOfText(*length)); });
    platform::ResumeNext(
        [&] { state.HalfLength = platform::ToInt16(std::abs(state.LengthSetting / 2.0)); });
  }
  state.HomeDir = platform::HomeFromEnvironment(dos);
}

}  // namespace pw
