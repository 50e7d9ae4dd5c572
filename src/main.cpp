// Paperwren on a terminal: the program runs only with its standard input
// and output on a terminal, which it takes over for the run and gives back
// at the end.

#include <cstdio>
#include <unistd.h>

#include "platform/terminal/TerminalMachine.h"
#include "shell/RunProgram.h"

int main() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("paperwren: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  pw::platform::terminal::TerminalMachine machine(STDIN_FILENO, STDOUT_FILENO);
  return pw::RunProgram(machine.platform());
}
