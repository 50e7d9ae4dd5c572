/*
 * Turns the code in Choice into one command call, once for each pass of MainLoop. The tens digit
 * of a code is the menu counted from 0 and the units digit its entry: 34 is menu 3, entry 4, the
 * screen colours. Where the menu reopens is held in MenuStart and EntryStart, which must be set
 * before control goes back to the loop.
 */
#include "dos/DosCommands.h"
#include "settings/Settings.h"
#include "shell/Shell.h"
#include "ui/Dialogs.h"

namespace pw {

namespace {

// A placeholder entry: nothing drawn, a short pause over the menu screen.
void Placeholder(Program& program) {
  OpenOnFileMenu(program.state);
  PauseLoop(program);
}

}  // namespace

void DispatchChoice(Program& program) {
  ShellState& state = program.state;
  switch (state.Choice) {
    case 1:
      ListDirectory(program);
      break;
    case 2:
      SelectFileMask(program);
      break;
    case 3:
      ChangeDirectory(program);
      break;
    case 6:
      ShellToDos(program);
      break;
    case 7:
      ConfirmQuit(program);
      break;
    case 11:
      YesNoDemo(program);
      break;
    case 12:
      SendFormFeed(program);
      break;
    case 13:
      SendPrinterReset(program);
      break;
    case 14:
      OkDemo(program);
      break;
    case 34:
      ColorSetup(program);
      // The reopening position is set here, after the colour screen has finished.
      OpenOnFileMenu(state);
      PauseLoop(program);
      break;
    case 36:
      SaveConfig(program);
      break;
    case 37:
      DeleteConfig(program);
      break;
    case 52:
      RunCatalog(program);
      break;
    case 53:
      // QuitProgram shows the same notice, so the notice leaves the menu position alone and it is
      // set here.
      NoticeScreen(program);
      OpenOnFileMenu(state);
      break;
    case 61:
      CommandLineInfo(program);
      break;
    case 62:
      ReadManual(program);
      break;

    // Commands not in the program yet take the placeholder way back.
    case 4:
    case 5:
    case 15:
    case 16:
    case 17:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 31:
    case 32:
    case 33:
    case 35:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 51:
    case 54:
    case 55:
    case 56:
    case 57:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
      Placeholder(program);
      break;

    default:  // Esc, and any code no entry has
      // Only the menu is reset; EntryStart keeps its value on this path.
      state.MenuStart = 0;
      PauseLoop(program);
      break;
  }
}

}  // namespace pw
