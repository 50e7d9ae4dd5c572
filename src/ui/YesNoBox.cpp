#include "ui/ButtonBox.h"
#include "ui/Dialogs.h"

namespace pw {

void YesNoBox(Program& program) {
  auto& state = program.state;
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
