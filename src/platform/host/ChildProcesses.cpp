#include "platform/host/ChildProcesses.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

namespace pw::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A child that stops again sooner than this after being continued is
// stopped for good (it reads a terminal it does not have, say).
constexpr std::chrono::milliseconds kStopsAgainAtOnce{1000};
// How long a child that has been hung up is given to end before it is killed.
constexpr int kEndWaits = 50;
constexpr int kEndWaitMs = 10;

// The children started and not yet waited for; 0 marks a free slot. One
// thread starts children, so few are ever listed at once: the most, one for
// each command of an interpreter's pipeline.
constexpr std::size_t kMaxListed = 64;
volatile std::sig_atomic_t listed_children[kMaxListed];

// The process groups of children that led one and have ended while
// something they started lives on in the group (a printer command's job in
// the background); 0 marks a free slot. They are ended with the program.
volatile std::sig_atomic_t left_groups[kMaxListed];

bool GroupLives(pid_t group) noexcept { return ::kill(-group, 0) == 0; }

// Called once the child is reaped: its group is kept while it lives on, and
// the groups that have ended meanwhile are forgotten.
void KeepGroupLeft(pid_t child) {
  for (auto& slot : left_groups) {
    if (slot != 0 && !GroupLives(slot)) slot = 0;
  }
  if (!GroupLives(child)) return;
  for (auto& slot : left_groups) {
    if (slot == 0) {
      slot = child;
      return;
    }
  }
}

void List(pid_t child) {
  for (auto& slot : listed_children) {
    if (slot == 0) {
      slot = child;
      return;
    }
  }
}

void Unlist(pid_t child) {
  for (auto& slot : listed_children) {
    if (slot == child) slot = 0;
  }
}

// To the child and, when it leads one, to its process group. A process
// group's number is its leader's, so while the child is not reaped the
// number names no other group.
void SignalChild(pid_t child, int signal_number) noexcept {
  ::kill(-child, signal_number);
  ::kill(child, signal_number);
}

// Whether the child has ended, without reaping it: while it is a zombie its
// number stays its own.
bool Ended(pid_t child) noexcept {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return errno != EINTR;
  }
  return info.si_pid == child;
}

int StatusOf(int status) {
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Reaps the child, waiting as long as it takes.
int Reap(pid_t child) {
  int status = 0;
  pid_t reaped;
  while ((reaped = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  Unlist(child);
  if (reaped == child) KeepGroupLeft(child);
  // Only a process that reaps its children elsewhere loses the status.
  return reaped == child ? StatusOf(status) : -1;
}

// Waits for the child's end, without a limit or until the deadline.
std::optional<int> Wait(pid_t child, std::optional<Clock::time_point> deadline) {
  std::optional<Clock::time_point> continued_at;
  std::chrono::milliseconds pause{1};
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(child, &status, WUNTRACED | (deadline ? WNOHANG : 0));
    if (got < 0) {
      if (errno == EINTR) continue;
      Unlist(child);
      return -1;
    }
    if (got == 0) {  // still running, and there is a deadline
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      ::poll(nullptr, 0, static_cast<int>(std::min(pause, left).count()));
      pause = std::min(pause * 2, std::chrono::milliseconds(20));
      continue;
    }
    if (WIFSTOPPED(status)) {
      const auto now = Clock::now();
      if (continued_at && now - *continued_at < kStopsAgainAtOnce) return EndChild(child);
      SignalChild(child, SIGCONT);
      continued_at = now;
      continue;
    }
    Unlist(child);
    KeepGroupLeft(child);
    return StatusOf(status);
  }
}

// The spawn settings of one child; released however the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

StartError::StartError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error(error_number) {}

pid_t StartChild(const ChildSpec& child, int in_fd, int out_fd, int err_fd) {
  SpawnSetup setup;
  const int standard_fds[] = {in_fd, out_fd, err_fd};
  for (int target = 0; target < 3; ++target) {
    if (standard_fds[target] >= 0) {
      posix_spawn_file_actions_adddup2(&setup.actions, standard_fds[target], target);
    }
  }
  // The child gets its standard descriptors, the one passed, and nothing
  // else of ours.
  constexpr int kPassedFd = 3;
  if (child.passed_fd >= 0) {
    posix_spawn_file_actions_adddup2(&setup.actions, child.passed_fd, kPassedFd);
  }
  posix_spawn_file_actions_addclosefrom_np(&setup.actions,
                                           child.passed_fd >= 0 ? kPassedFd + 1 : kPassedFd);
  if (!child.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, child.directory.c_str());
  }
  // Whatever signals we block or handle, the child starts with the defaults.
  sigset_t all_signals;
  sigset_t no_signals;
  sigfillset(&all_signals);
  sigemptyset(&no_signals);
  posix_spawnattr_setsigdefault(&setup.attributes, &all_signals);
  posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (child.own_group) {
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  const std::string program = child.program.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  argv.reserve(child.args.size() + 2);
  for (const std::string& arg : child.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  variables.reserve(child.environment.Variables().size());
  for (const auto& [name, value] : child.environment.Variables()) {
    variables.emplace_back(name).append("=").append(value);
  }
  std::vector<char*> envp;
  envp.reserve(variables.size() + 1);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  // No signal comes between the start and the listing: a program ending on
  // one must know every child it has.
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &all_signals, &previous);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                argv.data(), envp.data());
  if (error == 0) List(pid);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  // The system refuses a directory as it refuses a file it may not run.
  std::error_code unknown;
  if (error == EACCES && std::filesystem::is_directory(child.program, unknown)) {
    throw StartError(EISDIR);
  }
  if (error != 0) throw StartError(error);
  return pid;
}

pid_t ForkListedChild() {
  // As in StartChild, no signal comes between the fork and the listing.
  sigset_t all_signals;
  sigset_t previous;
  sigfillset(&all_signals);
  pthread_sigmask(SIG_BLOCK, &all_signals, &previous);
  const pid_t pid = ::fork();
  const int fork_error = errno;
  if (pid == 0) {
    // Its parent's children are not its own.
    for (auto& slot : listed_children) slot = 0;
    for (auto& slot : left_groups) slot = 0;
  } else if (pid > 0) {
    List(pid);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = fork_error;
  return pid;
}

int WaitForChild(pid_t child) { return *Wait(child, std::nullopt); }

std::optional<int> WaitForChildUntil(pid_t child, Clock::time_point deadline) {
  return Wait(child, deadline);
}

int EndChild(pid_t child) {
  SignalChild(child, SIGHUP);
  SignalChild(child, SIGCONT);
  for (int wait = 0; wait < kEndWaits && !Ended(child); ++wait) ::poll(nullptr, 0, kEndWaitMs);
  // Also whatever of its group ignored the hang-up.
  SignalChild(child, SIGKILL);
  return Reap(child);
}

void SignalChildren(int signal_number) noexcept {
  for (const auto& slot : listed_children) {
    if (const pid_t child = slot; child > 0) SignalChild(child, signal_number);
  }
  for (const auto& slot : left_groups) {
    if (const pid_t group = slot; group > 0) ::kill(-group, signal_number);
  }
}

void EndGroupsLeft() noexcept {
  bool any = false;
  for (const auto& slot : left_groups) {
    if (const pid_t group = slot; group > 0 && GroupLives(group)) {
      ::kill(-group, SIGHUP);
      ::kill(-group, SIGCONT);  // a stopped process would not see the hang-up
      any = true;
    }
  }
  for (int wait = 0; any && wait < kEndWaits; ++wait) {
    any = false;
    for (const auto& slot : left_groups) {
      if (const pid_t group = slot; group > 0 && GroupLives(group)) any = true;
    }
    if (any) ::poll(nullptr, 0, kEndWaitMs);
  }
  for (auto& slot : left_groups) {
    if (const pid_t group = slot; group > 0 && GroupLives(group)) ::kill(-group, SIGKILL);
    slot = 0;
  }
}

void StopChildren() noexcept {
  SignalChildren(SIGSTOP);
  for (const auto& slot : listed_children) {
    const pid_t child = slot;
    for (int wait = 0; child > 0 && wait < kEndWaits; ++wait) {
      // Seen without being taken: the waiting after the continue must not
      // find a stop that is over.
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(child), &info,
                   WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == child) {
        break;
      }
      ::poll(nullptr, 0, 2);
    }
  }
}

bool ChildrenLeft() noexcept {
  bool left = false;
  for (const auto& slot : listed_children) {
    if (const pid_t child = slot; child > 0 && !Ended(child)) left = true;
  }
  for (const auto& slot : left_groups) {
    if (const pid_t group = slot; group > 0 && GroupLives(group)) left = true;
  }
  return left;
}

int SpawnAndWait(const ChildSpec& child, int in_fd, int out_fd, int err_fd) {
  return WaitForChild(StartChild(child, in_fd, out_fd, err_fd));
}

}  // namespace pw::platform
