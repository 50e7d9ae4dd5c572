#include <signal.h>

#include <csignal>
#include <cstdio>

#include "companions/pwcmd/Interpreter.h"
#include "platform/host/ChildProcesses.h"

namespace pw::interpreter {
namespace {

// The children forked and not yet awaited; the platform lists them for the
// handler that passes signals on.
int unawaited = 0;

void PassOn(int signal_number) {
  platform::SignalChildren(signal_number);
  platform::SignalChildren(SIGCONT);  // a stopped child would not see it
}

void SetAction(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void DefaultActions() {
  for (const int signal_number : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
    SetAction(signal_number, SIG_DFL);
}

}  // namespace

pid_t ForkChild() {
  std::fflush(stdout);
  std::fflush(stderr);
  // While a child runs, the keyboard's signals are its own, as with a shell.
  SetAction(SIGINT, SIG_IGN);
  SetAction(SIGQUIT, SIG_IGN);
  const pid_t pid = platform::ForkListedChild();
  if (pid == 0) {
    DefaultActions();
    unawaited = 0;
    return 0;
  }
  if (pid > 0) {
    ++unawaited;
    SetAction(SIGHUP, PassOn);
    SetAction(SIGTERM, PassOn);
  }
  return pid;
}

int AwaitChild(pid_t child) {
  // A child that stops itself (a shell's suspend) is continued, or ended
  // when it stops again at once: nothing else could continue it.
  const int status = platform::WaitForChild(child);
  if (--unawaited == 0) DefaultActions();
  return status < 0 ? 1 : status;
}

}  // namespace pw::interpreter
