#pragma once
// Whether the machine has a mouse driver: PWMOUSE "on" or "off" decides;
// with "auto" or no setting the driver is there when TERM names a terminal
// that reports the mouse the xterm way.

#include <optional>
#include <string>

namespace pw::platform::terminal {

bool WantsMouseDriver(const std::optional<std::string>& pwmouse, const std::optional<std::string>& term);

}  // namespace pw::platform::terminal
