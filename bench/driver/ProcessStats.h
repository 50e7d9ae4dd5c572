#pragma once
// What the kernel records about a running process, from /proc.

#include <sys/types.h>

#include <optional>

namespace bench {

struct ProcessSample {
  double cpu_seconds = 0;  // user and system time (utime + stime)
  long voluntary_switches =
      0;                       // the process gave up the processor: its sleeps, and so its wake-ups
  long peak_resident_kib = 0;  // VmHWM
};

// Nothing when the process is gone.
std::optional<ProcessSample> SampleProcess(pid_t pid);

}  // namespace bench
