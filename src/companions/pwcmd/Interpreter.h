#pragma once
// pwcmd, the command interpreter: runs one command line (/C) or hands the
// terminal to the user's shell. Its arguments and output are UTF-8.
//
// A line is taken apart into words; nothing of it ever reaches a host shell,
// so text from a prompt, a setting or a file cannot add commands to it.

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doskernel/DriveMap.h"
#include "platform/host/LocaleText.h"
#include "platform/runtime/CodePage437.h"

namespace pw::interpreter {

struct Redirection {
  enum class Kind { kOutput, kAppend, kInput } kind;
  std::string target;  // a DOS path or device
};

struct CommandLine {
  std::vector<std::string> words;  // the command and its arguments
  std::vector<Redirection> redirections;
};

// Splits a line into the commands of a pipeline ("|" between them), each
// into words and redirections: blanks separate words, double quotes group
// text (and are dropped; two of them inside quotes stand for one), ">",
// ">>" and "<" redirect to the word after them, glued or not. Failure
// "Syntax error" when a redirection lacks its word or a pipe a command.
std::vector<CommandLine> ParseCommandLine(std::string_view line);

// Keeps the standard input and output the interpreter started with, which
// the device CON names whatever a pipe or redirection did to them since.
void KeepConsole();

// Connects standard input and output as the redirections ask. The devices
// NUL, CON, PRN and LPT1 (any case, with or without an extension or a
// colon) discard, stand for the console, or collect the output for the
// printer, to which FinishRedirections sends it. A ">" or ">>" never
// writes through a symbolic link at the target name. Failure "File
// creation error" or "File not found".
struct Redirected {
  int printer_output = -1;  // a memory file holding what goes to the printer
};
Redirected ApplyRedirections(const platform::DosDirectories& directories,
                             const std::vector<Redirection>& redirections);
// Sends what was collected for the printer, as code page 437 text with
// CR LF line ends when it is text. Failure: the printer's.
void FinishRedirections(const Redirected& redirected);

// Runs a parsed line, the commands of a pipeline each in a process of its
// own; returns the interpreter's exit status. A single command that starts
// a program may replace the interpreter with it.
int RunLine(platform::DosDirectories& directories, const std::vector<CommandLine>& pipeline);

// The built-in commands, given their arguments.
int DirCommand(const platform::DosDirectories& directories, const std::vector<std::string>& args);
int ChdirCommand(platform::DosDirectories& directories, const std::vector<std::string>& args);

// Starts a program named by a DOS path or found in the current directory or
// on PATH, its host path as its argv[0] and the words after its name as its
// arguments. A file the system cannot run is run by /bin/sh when it is
// text, never when it holds NUL bytes. With replace the interpreter becomes
// the program; else it waits for it and returns its exit status. "Bad
// command or file name" (status 1) when it cannot be started.
int StartProgram(const platform::DosDirectories& directories, const std::vector<std::string>& words,
                 bool replace);

// An executable file of that name in a directory on PATH.
std::optional<std::filesystem::path> FindOnPath(const std::string& name);

// Runs the user's shell (SHELL, else /bin/sh) until it ends and returns its
// exit status. A POSIX shell (sh, dash, ash, ksh, mksh, bash) ends on Exit
// and EXIT too, and tells where it was when it ended, which becomes the
// current drive and directory. A shell that cannot be started is reported
// and a key awaited.
int RunShell(platform::DosDirectories& directories);

// A child process of the interpreter: Ctrl+C and Ctrl+\ are the child's
// while it runs, and a hang-up or terminate request is passed on to it and
// to a process group it leads.
// ForkChild returns as fork does, the child with the default signal
// actions; AwaitChild continues it when it stops and gives its exit
// status, 128 + the signal that ended it.
pid_t ForkChild();
int AwaitChild(pid_t child);

// Whether a DOS name matches a DIR mask, both code page 437. Name and
// extension (after the last dot) are matched apart: "*" any run of
// characters, "?" any one character, or none at the end of the part; a
// mask without a dot takes any extension, "name." only none. Letters match
// without regard to case.
bool MaskMatches(std::string_view mask, std::string_view name);

// The screen columns a UTF-8 text takes: one for each character.
std::size_t DisplayWidth(std::string_view utf8);

// The character set text goes out in to a terminal at fd: the locale's,
// when it is not UTF-8; nothing for UTF-8 and where fd is no terminal
// (files and pipes take UTF-8).
const platform::LocaleText* TerminalCharset(int fd);

// Output lines on standard output; control characters (C0, DEL and C1)
// and bytes that are no UTF-8 show as "?", so nothing in a name can act on
// the terminal, and a terminal gets them in its character set. When paged, it stops after each
// screenful of rows (a line wider than the screen takes more than one) with a prompt and waits for
// a key; Ctrl+C there breaks off, and the lines after it are dropped. On a terminal that tells its
// window's size a screenful is the window less two rows (the prompt's and the next line's), as 23
// lines were on the PC's 25 rows, measured again at each page;
// elsewhere (a file, a pipe) it is that of the PC's 80x25 screen.
class Console {
 public:
  explicit Console(bool paged);
  void Line(std::string_view text);

  static constexpr std::size_t kPageRows = 23;
  static constexpr std::size_t kScreenColumns = 80;

 private:
  void MeasureWindow();

  bool paged_;
  const platform::LocaleText* charset_;
  bool broken_off_ = false;
  std::size_t page_rows_ = kPageRows;
  std::size_t columns_ = kScreenColumns;
  std::size_t rows_on_page_ = 0;
  std::string buffer_;
};

// One key from standard input: raw and unechoed from a terminal, also after
// a stop and continue while it waits, else one byte. The byte read; -1 at
// the end of input.
int ReadOneKey();

// The interpreter's words are UTF-8; DOS paths are code page 437.
inline std::string DosText(std::string_view utf8) { return platform::Utf8ToCp437(utf8); }
inline std::string HostText(std::string_view cp437) { return platform::HostSpelling(cp437); }

// A message of the interpreter's own, on standard error (in the terminal's
// character set there).
void Say(std::string_view message);

}  // namespace pw::interpreter
