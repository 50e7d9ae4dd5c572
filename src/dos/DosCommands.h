#pragma once
// The DOS and file commands: the start directory, the directory commands of
// the File menu, the DOS shell, the companion programs and the printer, and
// the one service that starts other programs.

#include <filesystem>
#include <string>

#include "record/Program.h"

namespace pw {

// Hands a command line (code page 437) to the command interpreter COMSPEC
// names (the bundled one when COMSPEC is unset or empty), as "/C line", or
// an empty line for the interactive interpreter, and waits until it ends.
// The line goes over whole: the interpreter takes its arguments as they
// are, so no DOS limit on the command tail applies. The current drive and
// directories go with it, and a change the interpreter made to them stays
// in effect. Failure "Illegal function call" for an interpreter that cannot
// be started, "Out of memory" when the system lacks the memory to start it,
// kComspecIsThisProgram when COMSPEC names this program itself.
void RunCommand(Program& program, const std::string& command_line);
inline constexpr char kComspecIsThisProgram[] = "COMSPEC names Paperwren itself";
// Runs a program by its host path, without arguments, as RunCommand runs
// the interpreter: in the current directory, with the same failures.
void RunHostProgram(Program& program, const std::filesystem::path& host_program);

// A piece of a command line as the interpreter must read it: in double
// quotes, with a quote inside doubled, when it holds a blank, a tab or one
// of < > | " that would split it or redirect; else as it is.
std::string InterpreterWord(const std::string& text);

// Start-up: StartDir, CurrentDir and CurrentFullName from the header of a
// DIR listing of the start directory, written to a scratch file of the
// program's own and read back. When the directory the program was started
// in had been removed, the start is the nearest one above it, and
// StartMessage says so.
void FindStartDir(Program& program);
inline constexpr char kStartDirRemoved[] =
    "Start directory gone: started in the nearest directory above it";

// File menu entries 1-3: the paged wide listing of CurrentDir (by its full
// name, CurrentFullName) with FileMask, a new mask into MaskInput, and a
// change of directory.
void ListDirectory(Program& program);
void SelectFileMask(Program& program);
void ChangeDirectory(Program& program);

// The interactive interpreter, ended by EXIT.
void ShellToDos(Program& program);
// Printer: a form feed; PrinterReset and a pause.
void SendFormFeed(Program& program);
void SendPrinterReset(Program& program);
// The companion programs in HomeDir: the catalogue over the menu screen
// (skipped without a word when it cannot be started), and the manual (the
// viewer installed with the program when HomeDir holds none).
void RunCatalog(Program& program);
void ReadManual(Program& program);

}  // namespace pw
