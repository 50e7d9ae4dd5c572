/*
 * Starts programs with fork and execve, and either collects their output up to a deadline or
 * leaves them running until the object that holds them goes. Both ways build the argument and
 * environment arrays before the fork, and the child then goes through Exec into a process group of
 * its own. EndGroup relies on that group to reach whatever the program started as well.
 */
#include "emulators/Commands.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMostDescriptors = 8;

// Words for execve, built before the fork: the child only copies pointers.
class Words {
 public:
  // The pointers lead into this object's own strings, so words_ must stay as it is once they are
  // taken. The closing null is how execve finds the end of the array.
  explicit Words(const std::vector<std::string>& words) : words_(words) {
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// In the child after fork: standard input from /dev/null.
void InputFromNull() {
  const int null = ::open("/dev/null", O_RDONLY);
  if (null >= 0) ::dup2(null, 0);
}

// In the child after fork: a process group of its own (a session leader
// has one already), then the program.
[[noreturn]] void Exec(Words& argv, Words& environment) {
  if (::getsid(0) != ::getpid()) ::setpgid(0, 0);
  ::execve(argv.get()[0], argv.get(), environment.get());
  ::_exit(127);
}

// Needs a child not yet reaped, whose pid is also its group's number. The wait itself reaps the
// child when it ends in time, so the blocking waitpid is only for one that had to be killed.
void EndGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  const bool ended = WaitFor([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, 3s, 10ms);
  if (!ended) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::kill(-pid, SIGKILL);  // what the program left running in its group
}

}  // namespace

// An unset PATH falls back to /usr/bin:/bin, and empty entries are passed over: "/a::/b" tries /a
// and then /b.
std::filesystem::path FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    std::filesystem::path candidate = std::filesystem::path(directory) / name;
    if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string PathSetting() {
  const char* path = std::getenv("PATH");
  return std::string("PATH=") + (path ? path : "/usr/bin:/bin");
}

Finished RunBounded(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    std::chrono::milliseconds timeout) {
  // The status stays -1 unless the program exits by itself, so a failed pipe or fork and a missed
  // deadline all report -1.
  Finished finished{-1, {}, {}};
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return finished;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return finished;
  }
  Words words(argv), variables(environment);
  const pid_t pid = ::fork();
  if (pid == 0) {
    InputFromNull();
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    Exec(words, variables);
  }
  ::close(out[1]);
  ::close(err[1]);
  // One fixed end for the whole run: output that keeps coming does not extend it.
  const auto until = std::chrono::steady_clock::now() + timeout;
  pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&finished.output, &finished.errors};
  // After a failed fork no stream counts as open, so the loop is skipped and the read ends are
  // still closed below.
  int open = pid > 0 ? 2 : 0;
  bool late = false;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left <= 0ms) {
      late = true;
      break;
    }
    if (::poll(streams, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int stream = 0; stream < 2; ++stream) {
      if (streams[stream].fd < 0 || streams[stream].revents == 0) continue;
      char chunk[65536];
      const ssize_t count = ::read(streams[stream].fd, chunk, sizeof chunk);
      if (count > 0) {
        texts[stream]->append(chunk, static_cast<std::size_t>(count));
      } else {
        // End of file or a read error retires the stream; poll ignores an entry with a negative
        // descriptor.
        streams[stream].fd = -1;
        --open;
      }
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  if (pid <= 0) return finished;
  if (late) {
    EndGroup(pid);
    return finished;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

Started::Started(const Launch& launch) : log_(launch.log) {
  Words words(launch.argv), variables(launch.environment);
  const std::string directory = launch.directory.string();
  const std::string log = launch.log.string();
  pid_ = ::fork();
  if (pid_ != 0) return;
  if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
  InputFromNull();
  if (!log.empty()) {
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (output >= 0) {
      ::dup2(output, 1);
      ::dup2(output, 2);
    }
  }
  // The new session comes first, since only a session leader can take a controlling terminal.
  if (launch.terminal >= 0) {
    ::setsid();
    ::ioctl(launch.terminal, TIOCSCTTY, 0);
    for (int stream = 0; stream < 3; ++stream) ::dup2(launch.terminal, stream);
  }
  // Each first out of the way of the numbers handed, then to its number
  // (on the stack: nothing is allocated between fork and exec).
  std::array<int, kMostDescriptors> moved{};
  const std::size_t handed = std::min(launch.descriptors.size(), moved.size());
  // Handing 4 as 3 and 3 as 4 directly would overwrite one before it was copied. The copies from
  // 100 up close at exec, while those dup2 makes stay open.
  for (std::size_t at = 0; at < handed; ++at)
    moved[at] = ::fcntl(launch.descriptors[at].second, F_DUPFD_CLOEXEC, 100);
  for (std::size_t at = 0; at < handed; ++at) ::dup2(moved[at], launch.descriptors[at].first);
  Exec(words, variables);
}

Started::~Started() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) EndGroup(pid_);
}

bool Started::Running() {
  if (pid_ <= 0 || reaped_) return false;
  reaped_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
  return !reaped_;
}

std::string Started::Log() const {
  std::ifstream file(log_);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace pw::test
