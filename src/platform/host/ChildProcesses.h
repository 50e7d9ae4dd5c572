#pragma once
// Starting child programs on the host and waiting for them to end.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Environment.h"

namespace pw::platform {

struct ChildSpec {
  std::filesystem::path program;    // host path of the executable
  std::vector<std::string> args;    // argv[1...]
  std::filesystem::path directory;  // the child's working directory
  Environment environment;
  // A descriptor the child gets as its descriptor 3 (-1: none); it has no
  // other of ours beyond its standard three.
  int passed_fd = -1;
  // A process group of its own, for a child that does not take part in the
  // terminal (a print spooler): the terminal's signals do not reach it, and
  // it is ended with everything it started.
  bool own_group = false;
};

// The system could not start the child; error is the errno value.
struct StartError : std::runtime_error {
  explicit StartError(int error_number);
  int error;
};

// Starts the child and waits for it, with the given descriptors as its
// standard input, output and error (-1: inherit). Throws StartError.
int SpawnAndWait(const ChildSpec& child, int in_fd = -1, int out_fd = -1, int err_fd = -1);

// The two halves of SpawnAndWait, for a caller that feeds the child while it
// runs: start it (StartError when it cannot be started) ...
pid_t StartChild(const ChildSpec& child, int in_fd = -1, int out_fd = -1, int err_fd = -1);
// ... and wait for its end: its exit status, 128 + the signal that killed it.
// A child that stops (one that suspends itself) is continued, since nobody
// could continue it otherwise; one that stops again at once is ended.
int WaitForChild(pid_t child);
// The same, giving up at the deadline: nothing when the child still runs.
std::optional<int> WaitForChildUntil(pid_t child, std::chrono::steady_clock::time_point deadline);
// Ends a child with its process group: a hang-up (and a continue, so that a
// stopped one sees it), and after a short grace a kill for whatever of them
// is left. Returns its status as WaitForChild does.
int EndChild(pid_t child);

// A child made by fork, for a caller that runs code of its own in it before
// it becomes another program, if ever: listed as StartChild lists its
// children. Returns as fork does; the child starts with no children listed.
pid_t ForkListedChild();

// Every child started here is listed until it has been waited for, so that a
// program ending on a signal, or stopping, takes its children with it. For
// the signal handlers, async-signal-safe:
// the signal to every listed child and to its process group;
void SignalChildren(int signal_number) noexcept;
// stops every listed child (SIGSTOP) and waits a moment until each has
// stopped;
void StopChildren() noexcept;
// whether any listed child still runs (one that has ended is left to be
// reaped by its waiter).
bool ChildrenLeft() noexcept;
// A child that led a process group of its own (ChildSpec::own_group) may
// end while a job it started in the background lives on in that group: the
// group stays listed, and the calls above reach it too, until it ends or
// EndGroupsLeft ends it (a hang-up, and after a short grace a kill), as the
// program does when it ends.
void EndGroupsLeft() noexcept;

}  // namespace pw::platform
