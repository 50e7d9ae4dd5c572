#include "platform/terminal/tty/RestoreOnExit.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iterator>

#include "platform/host/ChildProcesses.h"
#include "platform/terminal/tty/ResizeWatch.h"

namespace pw::platform::terminal {
namespace {

// The signals whose default action ends the program and that come from
// outside it (the real-time signals join them when armed) ...
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE,   SIGXFSZ,
                                  SIGXCPU, SIGALRM, SIGUSR1,   SIGUSR2, SIGVTALRM, SIGPROF,
                                  SIGIO,   SIGPWR,  SIGSTKFLT, SIGTRAP, SIGABRT};
// ... and those the program's own faults raise: after the terminal is given
// back, the fault happens again for whoever handled it before (a sanitizer's
// report, or the default's core).
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
constexpr int kMostRealTimeSignals = 32;
// The ending signals, the faults, the real-time signals, a stop and a continue.
constexpr std::size_t kMostHandled =
    std::size(kEndingSignals) + std::size(kFaultSignals) + kMostRealTimeSignals + 2;

// The signals handled while armed, each with the action it had before.
int handled_signals[kMostHandled];
std::size_t handled_count = 0;
struct sigaction previous_actions[NSIG];

ExitStack* volatile armed_modes = nullptr;
volatile std::sig_atomic_t armed_in_fd = -1;
volatile std::sig_atomic_t child_running = 0;
// The program's process group when it had the terminal's foreground as the
// child started; 0 when it did not.
volatile pid_t foreground_group = 0;
// Set from the stop until the continue has been dealt with.
volatile std::sig_atomic_t stopping = 0;
// The process group that had the terminal's foreground when the program
// stopped while a child ran: it gets it back at the continue.
volatile pid_t stopped_job = 0;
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
  for (int wait = 0; wait < kChildEndWaits && (ChildrenLeft() || (job > 0 && ::kill(-job, 0) == 0));
       ++wait) {
    ::poll(nullptr, 0, kChildEndWaitMs);
  }
  if (job > 0 && ::kill(-job, 0) == 0) ::kill(-job, SIGKILL);
  SignalChildren(SIGKILL);
}

bool IsFault(int signal_number) {
  return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal_number) !=
         std::end(kFaultSignals);
}

// A write past the file-size limit, or into a pipe nobody reads, raises its
// signal in the writer itself (sent by the kernel as from the process), and
// the write fails with EFBIG or EPIPE, which the writer reports. Only the
// same signal from outside ends the program.
bool RaisedByOwnWrite(int signal_number, const siginfo_t* info) {
  return (signal_number == SIGXFSZ || signal_number == SIGPIPE) && info != nullptr &&
         info->si_code == SI_USER && info->si_pid == ::getpid();
}

void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  if (child_running && (signal_number == SIGINT || signal_number == SIGQUIT)) return;
  if (RaisedByOwnWrite(signal_number, info)) return;
  const int in_fd = armed_in_fd;
  EndChildren(in_fd);
  SetForeground(in_fd, foreground_group);
  LeaveModes();
  if (in_fd >= 0) ::tcflush(in_fd, TCIFLUSH);
  if (IsFault(signal_number) && info != nullptr && info->si_code > 0) {
    // Returning repeats the faulting instruction, now for the old action.
    ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
    return;
  }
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

// Whether another process group than the program's has the terminal's
// foreground: the shell, after a continue that did not bring the program
// back (kill -CONT, bg).
bool InBackground(int in_fd) noexcept {
  if (in_fd < 0) return false;
  const pid_t group = ::tcgetpgrp(in_fd);
  return group > 0 && group != ::getpgrp();
}

// The continue after a stop: the child's job (when the program stopped it)
// goes on with the terminal's foreground it had, the modes come back, and,
// unless a child has the terminal, the main loop is told to draw the whole
// screen again. Continued in the background, the program leaves the
// terminal to the shell and stops again, as a job that wants the terminal
// does; the continue that brings it to the foreground takes it then.
void Continued() noexcept {
  const int in_fd = armed_in_fd;
  if (stopping && InBackground(in_fd)) {
    ::raise(SIGTTIN);
    return;
  }
  const pid_t job = stopping ? stopped_job : 0;
  if (job > 0) SetForeground(in_fd, job);
  // The modes, and a child's settings, before the child goes on.
  if (ExitStack* modes = armed_modes) modes->Resume();
  if (stopping) {
    if (job > 0) ::kill(-job, SIGCONT);
    if (child_running) SignalChildren(SIGCONT);
    stopped_job = 0;
    stopping = 0;
  }
  if (!child_running) ResizeWatch::Notify();
}

// A stop from outside (the keyboard's stop key is an ordinary key here):
// the terminal is given back as on the way out and the program stops; a
// running child's job stops with it, as one job, so that nothing of it
// reads the terminal while the shell has it.
void OnStop(int) {
  const int saved_errno = errno;
  const int in_fd = armed_in_fd;
  // Stopped again in the background, before the continue that brings it
  // back, the program has given the terminal back already and keeps the
  // child's job it stopped the first time.
  const bool again = stopping;
  stopping = 1;
  if (!again) {
    if (child_running) {
      // The child first: a job-control shell must not see its job stop.
      stopped_job = ChildJob(in_fd);
      StopChildren();
      if (const pid_t job = stopped_job; job > 0) ::kill(-job, SIGSTOP);
    }
    if (ExitStack* modes = armed_modes) modes->Suspend();
    DropPendingInput(in_fd);
  }

  struct sigaction stop {
  }, own{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &own);
  sigset_t unblock, previous;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &unblock, &previous);
  ::raise(SIGTSTP);  // stopped here; the continue runs OnContinue first
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::sigaction(SIGTSTP, &own, nullptr);
  // A process group without a parent shell is not stopped by SIGTSTP, and
  // no continue comes: the program takes the terminal again at once.
  if (stopping) Continued();
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  Continued();
  errno = saved_errno;
}

void OnTerminate() {
  RestoreTerminal();
  if (previous_terminate) previous_terminate();
  std::abort();
}

}  // namespace

void ArmRestore(ExitStack& modes, int in_fd) {
  if (armed_in_fd >= 0) DisarmRestore();
  armed_in_fd = in_fd;
  armed_modes = &modes;
  handled_count = 0;
  for (int ending : kEndingSignals) handled_signals[handled_count++] = ending;
  for (int real_time = SIGRTMIN;
       real_time <= SIGRTMAX && real_time - SIGRTMIN < kMostRealTimeSignals; ++real_time) {
    handled_signals[handled_count++] = real_time;
  }
  // The ending signals wait while any handler runs; a stop and a continue
  // wait while the program ends. Setting the terminal while a child's job
  // has its foreground must not stop the program (SIGTTOU).
  sigset_t waiting;
  sigemptyset(&waiting);
  for (std::size_t i = 0; i < handled_count; ++i) sigaddset(&waiting, handled_signals[i]);
  sigaddset(&waiting, SIGTTOU);
  for (int fault : kFaultSignals) handled_signals[handled_count++] = fault;
  handled_signals[handled_count++] = SIGTSTP;
  handled_signals[handled_count++] = SIGCONT;
  for (std::size_t i = 0; i < handled_count; ++i) {
    const int signal_number = handled_signals[i];
    struct sigaction action {};
    action.sa_mask = waiting;
    if (signal_number == SIGTSTP) {
      action.sa_handler = OnStop;
      action.sa_flags = SA_RESTART;
    } else if (signal_number == SIGCONT) {
      action.sa_handler = OnContinue;
      action.sa_flags = SA_RESTART;
      sigaddset(&action.sa_mask, SIGTSTP);
    } else {
      // SA_RESTART: a call interrupted by a signal let pass (the interrupt
      // key while a child runs, a write's own) goes on.
      action.sa_sigaction = OnEndingSignal;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigaddset(&action.sa_mask, SIGTSTP);
      sigaddset(&action.sa_mask, SIGCONT);
    }
    ::sigaction(signal_number, &action, &previous_actions[signal_number]);
  }
  previous_terminate = std::set_terminate(OnTerminate);
  if (!exit_hook_registered) {
    std::atexit([] { RestoreTerminal(); });
    exit_hook_registered = true;
  }
}

void DisarmRestore() {
  if (armed_in_fd < 0) return;
  for (std::size_t i = 0; i < handled_count; ++i) {
    ::sigaction(handled_signals[i], &previous_actions[handled_signals[i]], nullptr);
  }
  handled_count = 0;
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
