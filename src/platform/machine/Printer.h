#pragma once
// The printer port LPT1. Where its bytes go is the setting PWLPT1: a device
// or file path (default /dev/lp0; an existing plain file is appended to;
// nothing is created, so a missing device is never replaced by a file), or
// "|command" to pipe each write to a command such as a print spooler.
//
// Failures: a target that cannot be opened, or does not take the bytes
// within the device's time (a command: take them and end), "Device
// timeout"; a parallel-port device reporting paper out "Out of paper",
// reporting an error "Device fault"; any other write failure "Device I/O
// error".

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/Environment.h"

namespace pw::platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the bytes as they are (the caller adds CR LF).
  virtual void Write(std::string_view bytes) = 0;
};

// How long the printer may take before it counts as not ready.
inline constexpr std::chrono::milliseconds kPrinterTimeout{10000};

// The printer the setting names.
std::unique_ptr<Printer> MakeLpt1Printer(const Environment& environment,
                                         std::chrono::milliseconds timeout = kPrinterTimeout);

}  // namespace pw::platform
