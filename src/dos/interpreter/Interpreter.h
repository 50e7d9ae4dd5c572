#pragma once
// pwcmd, the command interpreter: runs one command line (/C) or hands the
// terminal to the user's shell. Its arguments and output are UTF-8.
//
// A line is taken apart into words; nothing of it ever reaches a host shell,
// so text from a prompt, a setting or a file cannot add commands to it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage437.h"
#include "platform/DriveMap.h"

namespace pw::interpreter {

struct Redirection {
  enum class Kind { kOutput, kAppend, kInput } kind;
  std::string target;  // a DOS path
};

struct CommandLine {
  std::vector<std::string> words;  // the command and its arguments
  std::vector<Redirection> redirections;
};

// Splits a line into words and redirections: blanks separate words, double
// quotes group text (and are dropped), ">", ">>" and "<" redirect to the
// word after them, glued or not. Failure "Syntax error" when one lacks it.
CommandLine ParseCommandLine(std::string_view line);

// Connects standard input and output as the redirections ask. A ">" or ">>"
// never writes through a symbolic link at the target name. Failure "File
// creation error" or "File not found".
void ApplyRedirections(const platform::DosDirectories& directories,
                       const std::vector<Redirection>& redirections);

// Runs one parsed line; returns the interpreter's exit status.
int RunLine(platform::DosDirectories& directories, const CommandLine& line);

// The built-in commands, given their arguments.
int DirCommand(const platform::DosDirectories& directories, const std::vector<std::string>& args);
int ChdirCommand(platform::DosDirectories& directories, const std::vector<std::string>& args);

// Replaces the interpreter with a program named by a DOS path or found in
// the current directory or on PATH. Returns only when it cannot be started,
// after "Bad command or file name".
int StartProgram(const platform::DosDirectories& directories, const std::vector<std::string>& words);

// Replaces the interpreter with the user's shell (SHELL, else /bin/sh); when
// that cannot be started, ends after "Bad command or file name".
[[noreturn]] void StartShell();

// Whether a name matches a DIR mask: "*" any run of characters, "?" any one,
// letters without regard to case; a mask ending in ".*" also takes names
// without an extension, so "*.*" takes every name.
bool MaskMatches(std::string_view mask, std::string_view name);

// The screen columns a UTF-8 text takes: one for each character.
std::size_t DisplayWidth(std::string_view utf8);

// Output lines on standard output, control characters shown as "?". When
// paged, it stops after each screenful of rows (a line wider than the screen
// takes more than one) with a prompt and waits for a key; Ctrl+C there
// breaks off, and the lines after it are dropped.
class Console {
 public:
  explicit Console(bool paged) : paged_(paged) {}
  void Line(std::string_view text);

  static constexpr std::size_t kPageRows = 23;
  static constexpr std::size_t kScreenColumns = 80;

 private:
  bool paged_;
  bool broken_off_ = false;
  std::size_t rows_on_page_ = 0;
};

// One key from standard input: raw and unechoed from a terminal, else one
// byte. The byte read; -1 at the end of input.
int ReadOneKey();

// The interpreter's words are UTF-8; DOS paths are code page 437.
inline std::string DosText(std::string_view utf8) { return platform::Utf8ToCp437(utf8); }
inline std::string HostText(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

// A message of the interpreter's own, on standard error.
void Say(std::string_view message);

}  // namespace pw::interpreter
