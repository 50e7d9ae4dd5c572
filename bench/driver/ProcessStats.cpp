#include "ProcessStats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {
namespace {

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "Name:" in a /proc status file, or -1.
long StatusField(const std::string& status, const std::string& name) {
  const auto at = status.find("\n" + name + ":");
  if (at == std::string::npos) return -1;
  return std::stol(status.substr(at + name.size() + 2));
}

}  // namespace

std::optional<ProcessSample> SampleProcess(pid_t pid) {
  const std::string stat = ProcFile(pid, "stat");
  const std::string status = ProcFile(pid, "status");
  // The command name in parentheses may hold blanks; fields follow the last ')'.
  const auto name_end = stat.rfind(')');
  if (name_end == std::string::npos || status.empty()) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  // Fields 3 to 13 (state ... cmajflt), then utime and stime.
  for (int skipped = 0; skipped < 11; ++skipped) fields >> field;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  if (!fields) return std::nullopt;
  ProcessSample sample;
  sample.cpu_seconds =
      static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  sample.voluntary_switches = StatusField(status, "voluntary_ctxt_switches");
  sample.peak_resident_kib = StatusField(status, "VmHWM");
  return sample;
}

}  // namespace bench
