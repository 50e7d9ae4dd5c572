#pragma once
// The program from start to end on a machine: start-up, the main loop, and
// the two ways it ends. Returns the exit status (0 after the confirmed quit,
// 1 after the fatal error report, whose first line is then left in
// fatal_report when one is given).

#include <string>

#include "platform/machine/Platform.h"

namespace pw {

int RunProgram(platform::Platform& pc, std::string* fatal_report = nullptr);

}  // namespace pw
