#include "ui/ButtonBox.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void OkBox(Program& program) {
  auto& state = program.state;
  // The press that ran the command, or a click that answered the YES/NO
  // box just before, may still be held as this box opens, right over OK:
  // it is no press on OK until let go.
  bool held_from_before = HeldFromBefore(program.pc, state.ButtonState, state.MouseFound);
  for (;;) {
    // Only a press seen after the box is drawn counts.
    state.OkKey.clear();
    state.ButtonState.clear();
    BoxPiece(program, 15, 69, "\xCB\xCD\xCD\xCD\xCD\xBB");
    BoxPiece(program, 16, 70, "    ", true);
    BoxPiece(program, 16, 74, "\xBA");
    BoxPiece(program, 17, 69, "\xBA");
    BoxPiece(program, 17, 70, " OK ", true);
    BoxPiece(program, 17, 74, "\xBA");
    BoxPiece(program, 18, 70, "    ", true);
    BoxPiece(program, 18, 74, "\xBA");
    BoxPiece(program, 19, 69, "\xCA\xCD\xCD\xCD\xCD\xBC");
    program.pc.screen.Locate(17, 71);  // the cursor on OK

    if (held_from_before) {
      held_from_before = false;
      if (WaitForKeyOrButton(program, state.OkKey, false)) return;
    }
    if (WaitForKeyOrButton(program, state.OkKey)) return;
    if (state.MouseRow >= 15 && state.MouseRow <= 17 && state.MouseCol >= 69 &&
        state.MouseCol <= 72) {
      return;
    }
  }
}

}  // namespace pw
