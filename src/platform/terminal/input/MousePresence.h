#pragma once
// Whether the machine has a mouse driver: PWMOUSE "on" or "off" decides;
// with "auto" or no setting the driver is there when the terminal reports
// the mouse the xterm way (see TerminalCapabilities).

#include <optional>
#include <string>

namespace pw::platform::terminal {

bool WantsMouseDriver(const std::optional<std::string>& pwmouse, bool terminal_reports_mouse);

}  // namespace pw::platform::terminal
