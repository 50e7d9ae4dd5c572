#pragma once
// The service that runs a child program for the program, with the screen and
// keyboard lent to it.

#include "platform/host/ChildProcesses.h"

namespace pw::platform {

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Starts the child with the screen and keyboard lent to it and waits until
  // it ends. Throws StartError when it cannot be started. Returns its exit
  // status (not examined by the program).
  virtual int Run(const ChildSpec& child) = 0;
};

}  // namespace pw::platform
