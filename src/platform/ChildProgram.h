#pragma once
// Running a child program and waiting for it to end.

#include <sys/types.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace pw::platform {

struct ChildSpec {
  std::filesystem::path program;   // host path of the executable
  std::vector<std::string> args;   // argv[1...]
  std::filesystem::path directory; // the child's working directory
  Environment environment;
  // A descriptor the child gets as its descriptor 3 (-1: none); it has no
  // other of ours beyond its standard three.
  int passed_fd = -1;
};

// The system could not start the child; error is the errno value.
struct StartError : std::runtime_error {
  explicit StartError(int error_number);
  int error;
};

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Starts the child with the screen and keyboard lent to it and waits until
  // it ends. Throws StartError when it cannot be started. Returns its exit
  // status (not examined by the program).
  virtual int Run(const ChildSpec& child) = 0;
};

// Starts the child and waits for it, with the given descriptors as its
// standard input, output and error (-1: inherit). Throws StartError.
int SpawnAndWait(const ChildSpec& child, int in_fd = -1, int out_fd = -1, int err_fd = -1);

// The two halves of SpawnAndWait, for a caller that feeds the child while it
// runs: start it (StartError when it cannot be started) ...
pid_t StartChild(const ChildSpec& child, int in_fd = -1, int out_fd = -1, int err_fd = -1);
// ... and wait for its end: its exit status, 128 + the signal that killed it.
int WaitForChild(pid_t child);

}  // namespace pw::platform
