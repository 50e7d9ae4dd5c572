#pragma once
// The running program: its state record and the machine it runs on. The
// program's routines take this and nothing else.

#include "platform/machine/Platform.h"
#include "record/ShellState.h"

namespace pw {

struct Program {
  explicit Program(platform::Platform& machine) : pc(machine) {}

  ShellState state;
  platform::Platform& pc;
};

}  // namespace pw
