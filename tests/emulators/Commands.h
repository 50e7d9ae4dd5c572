#pragma once
// The programs an emulator test starts: found on the PATH, run to their end
// with a bound on the wait, or left running until the test is done.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pw::test {

// The program's path on the PATH; empty when it is not installed.
std::filesystem::path FindOnPath(std::string_view name);
// "PATH=..." as this process has it, for the programs it starts.
std::string PathSetting();

struct Finished {
  int status;  // the exit status; -1 when it was killed, at the bound or by a signal
  std::string output;
  std::string errors;
};

// Runs argv in an environment of NAME=value words, at most timeout long.
Finished RunBounded(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// What to start and how.
struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> environment;  // NAME=value words, nothing else
  std::filesystem::path directory;       // its working directory; empty: this one
  std::filesystem::path log;             // its output and errors, where not handed below
  // Descriptors handed over (eight at most): the number in the program,
  // this process's one.
  std::vector<std::pair<int, int>> descriptors;
  // A pseudo-terminal's slave side: the program's controlling terminal and
  // its standard streams, in a session of its own; -1 for none.
  int terminal = -1;
};

// A program running in a process group of its own (or a session, on a
// terminal), ended with its group (SIGTERM, then SIGKILL after a while)
// when the object goes.
class Started {
 public:
  explicit Started(const Launch& launch);
  ~Started();
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  pid_t pid() const { return pid_; }
  bool Running();
  // What it wrote into its log.
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::filesystem::path log_;
};

}  // namespace pw::test
