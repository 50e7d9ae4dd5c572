#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "dos/interpreter/Interpreter.h"
#include "platform/ChildProgram.h"

namespace pw::interpreter {
namespace {

// The children running, for the handler that passes signals on to them.
volatile pid_t running[64] = {};

void PassOn(int signal_number) {
  for (const volatile pid_t& pid : running) {
    if (pid <= 0) continue;
    kill(pid, signal_number);
    kill(pid, SIGCONT);  // a stopped child would not see it
  }
}

void SetAction(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

bool AnyRunning() {
  for (const volatile pid_t& pid : running) {
    if (pid > 0) return true;
  }
  return false;
}

}  // namespace

pid_t ForkChild() {
  std::fflush(stdout);
  std::fflush(stderr);
  // While a child runs, the keyboard's signals are its own, as with a shell.
  SetAction(SIGINT, SIG_IGN);
  SetAction(SIGQUIT, SIG_IGN);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) SetAction(signal_number, SIG_DFL);
    for (volatile pid_t& slot : running) slot = 0;
    return 0;
  }
  if (pid > 0) {
    for (volatile pid_t& slot : running) {
      if (slot <= 0) {
        slot = pid;
        break;
      }
    }
    SetAction(SIGHUP, PassOn);
    SetAction(SIGTERM, PassOn);
  }
  return pid;
}

int AwaitChild(pid_t child) {
  // A child that stops itself (a shell's suspend) is continued, or ended
  // when it stops again at once: nothing else could continue it.
  const int status = platform::WaitForChild(child);
  for (volatile pid_t& slot : running) {
    if (slot == child) slot = 0;
  }
  if (!AnyRunning()) {
    for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) SetAction(signal_number, SIG_DFL);
  }
  return status < 0 ? 1 : status;
}

}  // namespace pw::interpreter
