#include "platform/terminal/RestoreOnExit.h"

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ChildProgram.h"

namespace pw::platform::terminal {
namespace {

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::size_t kFatalSignalCount = std::size(kFatalSignals);

ExitStack* volatile armed_modes = nullptr;
volatile std::sig_atomic_t armed_in_fd = -1;
volatile std::sig_atomic_t child_running = 0;
// The program's process group when it had the terminal's foreground as the
// child started; 0 when it did not.
volatile pid_t foreground_group = 0;
struct sigaction previous_actions[kFatalSignalCount];
std::terminate_handler previous_terminate = nullptr;
bool exit_hook_registered = false;

void LeaveModes() noexcept {
  ExitStack* modes = armed_modes;
  if (modes == nullptr) return;
  armed_modes = nullptr;
  modes->LeaveAll();
}

// Mouse reports already on their way arrive shortly after reporting is
// switched off: input is dropped until the terminal has been quiet a
// moment, so that none of it reaches the shell.
void DropPendingInput(int in_fd) noexcept {
  if (in_fd < 0) return;
  for (int round = 0; round < 10; ++round) {
    ::tcflush(in_fd, TCIFLUSH);
    pollfd pending{in_fd, POLLIN, 0};
    if (::poll(&pending, 1, 30) <= 0) break;
  }
  ::tcflush(in_fd, TCIFLUSH);
}

// How long the children that have been hung up are given to end.
constexpr int kChildEndWaits = 50;
constexpr int kChildEndWaitMs = 10;

void SetForeground(int in_fd, pid_t group) noexcept {
  if (in_fd < 0 || group <= 0 || ::tcgetpgrp(in_fd) == group) return;
  // Setting the foreground from the background raises SIGTTOU, which would
  // stop the program.
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &previous);
  ::tcsetpgrp(in_fd, group);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The process group a running child (a job-control shell) has given the
// terminal's foreground to, its job; 0 when the foreground is the program's.
pid_t ChildJob(int in_fd) noexcept {
  const pid_t ours = foreground_group;
  if (!child_running || in_fd < 0 || ours <= 0) return 0;
  const pid_t group = ::tcgetpgrp(in_fd);
  // While the program is stopped, the shell that started it has the
  // terminal: that group is never a child's.
  if (group <= 0 || group == ours || group == ::getpgid(::getppid())) return 0;
  return group;
}

// No child outlives the program: its children and the job in the terminal's
// foreground are hung up, as a terminal that goes away would hang them up,
// and what is left of them after a short grace is killed.
void EndChildren(int in_fd) noexcept {
  const pid_t job = ChildJob(in_fd);
  if (job > 0) {
    ::kill(-job, SIGHUP);
    ::kill(-job, SIGCONT);  // a stopped process would not see the hang-up
  }
  SignalChildren(SIGHUP);
  SignalChildren(SIGCONT);
  for (int wait = 0; wait < kChildEndWaits && (ChildrenLeft() || (job > 0 && ::kill(-job, 0) == 0)); ++wait) {
    ::poll(nullptr, 0, kChildEndWaitMs);
  }
  if (job > 0 && ::kill(-job, 0) == 0) ::kill(-job, SIGKILL);
  SignalChildren(SIGKILL);
}

void OnFatalSignal(int signal_number) {
  if (child_running && (signal_number == SIGINT || signal_number == SIGQUIT)) return;
  const int in_fd = armed_in_fd;
  EndChildren(in_fd);
  SetForeground(in_fd, foreground_group);
  LeaveModes();
  if (in_fd >= 0) ::tcflush(in_fd, TCIFLUSH);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal_number);
}

void OnTerminate() {
  RestoreTerminal();
  if (previous_terminate) previous_terminate();
  std::abort();
}

}  // namespace

void ArmRestore(ExitStack& modes, int in_fd) {
  armed_in_fd = in_fd;
  armed_modes = &modes;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFatalSignals) sigaddset(&action.sa_mask, signal_number);
  // Setting the terminal while a child's job has its foreground must not
  // stop the program (SIGTTOU).
  sigaddset(&action.sa_mask, SIGTTOU);
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    ::sigaction(kFatalSignals[i], &action, &previous_actions[i]);
  }
  previous_terminate = std::set_terminate(OnTerminate);
  if (!exit_hook_registered) {
    std::atexit([] { RestoreTerminal(); });
    exit_hook_registered = true;
  }
}

void DisarmRestore() {
  if (armed_in_fd < 0) return;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    ::sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
  }
  std::set_terminate(previous_terminate);
  armed_modes = nullptr;
  armed_in_fd = -1;
}

void RestoreTerminal() noexcept {
  const int in_fd = armed_in_fd;
  if (armed_modes == nullptr) return;
  LeaveModes();
  DropPendingInput(in_fd);
}

void SetChildRunning(bool running) {
  const int in_fd = armed_in_fd;
  if (running) {
    const pid_t group = ::getpgrp();
    foreground_group = in_fd >= 0 && ::tcgetpgrp(in_fd) == group ? group : 0;
    child_running = 1;
    return;
  }
  child_running = 0;
  SetForeground(in_fd, foreground_group);
  foreground_group = 0;
}

}  // namespace pw::platform::terminal
