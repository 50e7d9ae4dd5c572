#pragma once
// The fatal error report for a failure no trap handles.

#include <string>

#include "platform/machine/Platform.h"
#include "platform/runtime/Failure.h"

namespace pw {

// Writes "<message> in module RERODIZO at address SSSS:OOOO" and "Hit any
// key to return to system" in the current colours (7 on 0 when they would
// hide it, as during start-up), waits a moment, empties
// the keyboard buffer and waits for one key. The caller then ends with 1.
void FatalReport(platform::Platform& pc, const platform::Failure& failure);

// The report's first line: "<message> in module RERODIZO at address SSSS:OOOO".
std::string FatalReportLine(const platform::Failure& failure);

}  // namespace pw
