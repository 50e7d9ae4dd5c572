#include "ui/ButtonBox.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {

void YesNoBox(Program& program) {
  auto& state = program.state;
  // The press that ran the command may still be held as the box opens: it
  // answers nothing until let go.
  bool held_from_before = HeldFromBefore(program.pc, state.ButtonState, state.MouseFound);
  for (;;) {
    state.Answer.clear();
    state.ButtonState.clear();
    BoxPiece(program, 15, 69, "\xCB\xCD\xCD\xCD\xBB");
    BoxPiece(program, 16, 70, "YES", true);
    BoxPiece(program, 16, 73, "\xBA");
    BoxPiece(program, 17, 69, "\xCC\xCD\xCD\xCD\xB9");
    BoxPiece(program, 18, 70, " NO", true);
    BoxPiece(program, 18, 73, "\xBA");
    BoxPiece(program, 19, 69, "\xCA\xCD\xCD\xCD\xBC");
    // The cursor on YES, where a screen reader finds the question's answer.
    program.pc.screen.Locate(16, 70);

    if (held_from_before) {
      held_from_before = false;
      if (WaitForKeyOrButton(program, state.Answer, false)) return;
    }
    if (WaitForKeyOrButton(program, state.Answer)) return;
    if (state.MouseCol >= 69 && state.MouseCol <= 71) {
      if (state.MouseRow == 15) {
        state.Answer = "Y";
        return;
      }
      if (state.MouseRow == 17) {
        state.Answer = "N";
        return;
      }
    }
    // A press off the buttons: the box is drawn again and waiting goes on.
  }
}

}  // namespace pw
