#pragma once
// Whether processes a test started, or had started, still run.

#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>

#include "support/Waits.h"

namespace pw::test {

// True while the process runs; an ended one waiting to be reaped (by init,
// which may take its time) counts as ended.
inline bool Lives(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto after_name = line.rfind(')');
  if (after_name == std::string::npos || after_name + 2 >= line.size()) return false;
  const char state = line[after_name + 2];
  return state != 'Z' && state != 'X';
}

// Waits up to a few seconds for the process to end; true when it has.
inline bool Ends(pid_t pid) {
  return WaitFor([pid] { return !Lives(pid); }, std::chrono::seconds(10),
                 std::chrono::milliseconds(10));
}

}  // namespace pw::test
