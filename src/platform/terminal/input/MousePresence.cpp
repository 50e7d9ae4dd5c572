/*
 * Decides from a setting, compared without regard to case, and from what the terminal reports
 * whether a mouse driver is present.
 */
#include "platform/terminal/input/MousePresence.h"

#include <algorithm>
#include <cctype>

namespace pw::platform::terminal {

bool WantsMouseDriver(const std::optional<std::string>& pwmouse, bool terminal_reports_mouse) {
  std::string setting = pwmouse.value_or("auto");
  std::transform(setting.begin(), setting.end(), setting.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (setting == "on") return true;
  if (setting == "off") return false;
  // Any other word counts as "auto" too.
  return terminal_reports_mouse;
}

}  // namespace pw::platform::terminal
