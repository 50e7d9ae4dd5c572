#include "shell/Shell.h"
#include "ui/Mouse.h"

namespace pw {

void QuitProgram(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  if (state.MouseFound == "YES") MouseHide(pc);
  NoticeScreen(program);
  // StartDir is empty only while the start directory is not yet known.
  if (!state.StartDir.empty()) pc.dos.ChangeDirectory(state.StartDir);
  pc.screen.Clear();
  pc.screen.SetColors(state.ForeColor, state.BackColor);
  pc.dos.EndProgram(0);
}

}  // namespace pw
