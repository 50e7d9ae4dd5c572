/*
 * Checks the process's resource limits, raising the soft one on open files where it can, and words
 * a failure by its exception type and errno value.
 */
#include "platform/host/StartLimits.h"

#include <sys/resource.h>

#include <cerrno>
#include <new>
#include <system_error>

namespace pw::platform {

std::optional<std::string> LimitTooLow() {
  constexpr auto kNeeded = static_cast<rlim_t>(kDescriptorsNeeded);
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
      files.rlim_cur < kNeeded) {
    // A soft limit below the hard one is raised as far as needed.
    const rlimit raised{kNeeded, files.rlim_max};
    // With 16 needed, a soft limit of 8 under a hard one of 4096 becomes 16; under a hard one of
    // 12 it is reported instead.
    const bool hard_too_low = files.rlim_max != RLIM_INFINITY && files.rlim_max < kNeeded;
    if (hard_too_low || ::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
      return "too few open files allowed (ulimit -n " + std::to_string(files.rlim_cur) +
             "; it needs " + std::to_string(kDescriptorsNeeded) + ")";
    }
  }
  rlimit size{};
  if (::getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur == 0) {
    return "no file may be written (file size limit 0, ulimit -f)";
  }
  return std::nullopt;
}

std::string WhatRanOut(const std::exception& failure) {
  // Tested by type, as bad_alloc carries no error code to switch on.
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "out of memory";
  if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
    switch (system->code().value()) {
      case EMFILE:
      case ENFILE:
        return std::string("too many open files: ") + failure.what();
      case ENOMEM:
        return std::string("out of memory: ") + failure.what();
      // Starting a process or thread gives EAGAIN when the limit on their number is reached.
      case EAGAIN:
        return std::string("too many processes: ") + failure.what();
      default:
        break;
    }
  }
  return failure.what();
}

}  // namespace pw::platform
