#pragma once
// The program from start to end on a machine: start-up, the main loop, and
// the two ways it ends. Returns the exit status (0 after the confirmed quit,
// 1 after the fatal error report, which is then left in fatal_end when one
// is given).

#include <string>

#include "platform/machine/Platform.h"

namespace pw {

// The fatal error report, kept for the user once the screen is gone: its
// first line (code page 437), and what the host told of the failure (UTF-8,
// empty when nothing).
struct FatalEnd {
  std::string report;
  std::string detail;
};

int RunProgram(platform::Platform& pc, FatalEnd* fatal_end = nullptr);

}  // namespace pw
