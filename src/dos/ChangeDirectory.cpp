#include "dos/DosCommands.h"
#include "platform/machine/LineInput.h"
#include "platform/runtime/Failure.h"
#include "ui/Dialogs.h"

namespace pw {

// Asks until a directory works or the answer is empty. CurrentDir keeps the
// text as typed (less a trailing backslash below a root), for the File
// menu; CurrentFullName the full name it stood for when the change was made,
// for the listing, which a relative answer would otherwise send elsewhere
// once the change is made. An empty answer shows StartDir again without
// changing directory.
void ChangeDirectory(Program& program) {
  ShellState& state = program.state;
  platform::Platform& pc = program.pc;
  for (;;) {
    state.CurrentDir.clear();
    MessagePanel(program);
    try {
      pc.screen.SetColors(state.ForeColor, state.BackColor);
      pc.screen.Locate(18, 12);
      pc.screen.WriteLine("Include drive information if needed...");
      pc.screen.Locate(16, 12);
      state.CurrentDir = platform::InputText(
          pc.screen, pc.keyboard, "Enter new directory: ", platform::AfterEnter::kStayOnRow);
      if (state.CurrentDir.empty()) {
        state.CurrentDir = state.StartDir;
        state.CurrentFullName = state.StartDir;
        return;
      }
      if (state.CurrentDir.size() != 3 && state.CurrentDir.back() == '\\') {
        state.CurrentDir.pop_back();
      }
      const std::string full_name = pc.dos.FullName(state.CurrentDir);
      pc.dos.ChangeDirectory(state.CurrentDir);
      state.CurrentFullName = full_name;
      OpenOnFileMenu(state);
      return;
    } catch (const platform::Failure&) {
      pc.screen.Locate(17, 12);
      ErrorBeep(program);
      pc.screen.Write("Invalid directory....press a key");
      pc.keyboard.WaitForKey();
    }
  }
}

}  // namespace pw
