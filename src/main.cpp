// Paperwren on a terminal: the program runs only with its standard input
// and output on a terminal, which it takes over for the run and gives back
// at the end.

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/CodePage437.h"

#include "platform/terminal/TerminalMachine.h"
#include "shell/RunProgram.h"

int main() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("paperwren: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  std::string fatal_report;
  int status = 0;
  {
    pw::platform::terminal::TerminalMachine machine(STDIN_FILENO, STDOUT_FILENO);
    status = pw::RunProgram(machine.platform(), &fatal_report);
  }
  // The report stood on the alternate screen, which is gone with the
  // terminal given back; written again, it stays readable in the shell.
  if (!fatal_report.empty()) std::fprintf(stderr, "%s\n", pw::platform::Cp437ToUtf8(fatal_report).c_str());
  return status;
}
