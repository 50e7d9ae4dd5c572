#include "dos/DosCommands.h"
#include "platform/machine/LineInput.h"
#include "ui/Dialogs.h"

namespace pw {

// The mask is taken as typed; the next pass of the main loop makes it the
// FileMask ("*.*" when empty).
void SelectFileMask(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  MessagePanel(program);
  pc.screen.SetColors(state.ForeColor, state.BackColor);
  pc.screen.Locate(18, 12);
  pc.screen.WriteLine("Use normal DOS wildcards (? and *)...");
  pc.screen.Locate(17, 12);
  pc.screen.WriteLine("Press <Enter> for *.* default.");
  pc.screen.Locate(16, 12);
  state.MaskInput = platform::InputText(pc.screen, pc.keyboard,
                                        "Enter new file mask: ", platform::AfterEnter::kStayOnRow);
  OpenOnFileMenu(state);
}

}  // namespace pw
