#pragma once
// One program started in a pseudo-terminal of its own: everything it writes
// is counted and fed to a terminal model; keys are written to it as a
// terminal would send them.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TerminalModel.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

struct Launch {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::string> env;   // NAME=value, the whole environment
  std::string cwd;
  int rows = 25;
  int cols = 80;
};

// A screen that did not come, or a program that went away too early.
struct ScreenTimeout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Just before the program was started.
  Clock::time_point Started() const { return started_; }
  pid_t Pid() const { return pid_; }
  const TerminalModel& Screen() const { return model_; }
  // Bytes the program has written to the terminal so far.
  std::size_t BytesReceived() const { return transcript_.size(); }
  std::string_view OutputSince(std::size_t offset) const {
    return std::string_view(transcript_).substr(offset);
  }

  // Presses a key (`times` times, all in one write) or types characters on
  // the terminal; returns the time just before the bytes were written.
  Clock::time_point Press(Key key, int times = 1);
  Clock::time_point Type(std::string_view characters);

  using ScreenTest = std::function<bool(const TerminalModel&)>;
  // Reads output until `done` holds; returns the arrival time of the output
  // that completed it. Throws ScreenTimeout with the screen after `limit`.
  Clock::time_point WaitFor(const ScreenTest& done, Milliseconds limit, std::string_view what);
  // Reads output until none has come for `quiet`; returns the arrival time
  // of the last output read, if any came.
  std::optional<Clock::time_point> Settle(Milliseconds quiet,
                                          Milliseconds limit = Milliseconds(5000));
  // Reads whatever comes for this long.
  void Drain(Milliseconds length);

  // Waits for the program to end; its exit status, or nothing when it is
  // still running after `limit`, or -signal when a signal ended it.
  std::optional<int> WaitExit(Milliseconds limit);
  // Ends the program (SIGTERM, then SIGKILL) if it still runs.
  void Stop();

 private:
  // One poll of the terminal for at most `timeout`; false when nothing came.
  bool ReadOnce(Milliseconds timeout);
  bool Reap(int options);

  Clock::time_point started_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool master_closed_ = false;
  std::optional<int> exit_status_;
  std::string transcript_;        // everything the program wrote
  std::string* batch_ = nullptr;  // where the keys go while they are gathered for one write
  Clock::time_point last_output_{};
  TerminalModel model_;
};

}  // namespace bench
