#include "dos/DosCommands.h"

namespace pw {

void ListDirectory(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  pc.screen.SetColors(state.ForeColor, state.BackColor);
  pc.screen.Clear();
  pc.screen.Locate(1, 1);

  // The full name has three characters only at a drive's root, which
  // already ends with its backslash. A host name may hold what the
  // interpreter would take for a redirection or a pipe: quoted, it is listed.
  const std::string& directory = state.CurrentFullName;
  std::string DirCommand = "dir " + InterpreterWord(directory + "\\" + state.FileMask) + "/w/p";
  if (directory.size() == 3) {
    DirCommand = "dir " + InterpreterWord(directory + state.FileMask) + "/w/p";
  }
  RunCommand(program, DirCommand);

  pc.screen.Write("Press Any Key . . .");
  pc.keyboard.WaitForKey();
  OpenOnFileMenu(state);
}

}  // namespace pw
