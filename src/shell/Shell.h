#pragma once
// The application shell: start-up, the main loop, the menu table and the
// dispatch of a choice, and the commands that belong to the shell itself.

#include "record/Program.h"

namespace pw {

// Fills the state once, before the first pass of the main loop.
void StartUp(Program& program);
// Menu, choice, command, pass after pass; the program leaves it only by
// ending.
[[noreturn]] void MainLoop(Program& program);

// Rebuilds MenuTable, FileMask and KeyHelpLine from the state; a
// StartMessage is shown in the File menu's help line once, and emptied.
void FillMenuTable(Program& program);
// Runs the one command that Choice names and returns to the main loop.
void DispatchChoice(Program& program);

// The quit question (code 7); ends the program when the answer is yes.
void ConfirmQuit(Program& program);
// The notice, back to StartDir, a cleared screen, exit status 0.
[[noreturn]] void QuitProgram(Program& program);
// The framed notice on rows 6-23; returns when a key has been pressed.
void NoticeScreen(Program& program);
// What the command line would do (code 61).
void CommandLineInfo(Program& program);
// The YES/NO box and its answer (code 11).
void YesNoDemo(Program& program);
// The OK box and a confirmation of the press (code 14).
void OkDemo(Program& program);

}  // namespace pw
