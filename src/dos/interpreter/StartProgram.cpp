#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

// A name with a drive or a directory is a DOS path; a bare name is looked
// for in the current directory, then in each directory on PATH.
std::optional<fs::path> FindProgram(const platform::DosDirectories& directories,
                                    const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) {
    const platform::DosPathParts parts = platform::SplitDosPath(name);
    if (parts.drive != 0 && !directories.Drives().Root(parts.drive)) return std::nullopt;
    const fs::path host = directories.HostPath(DosText(name));
    return IsFile(host) ? std::optional(host) : std::nullopt;
  }
  if (const fs::path here = directories.HostPath(DosText(name)); IsFile(here)) return here;
  const char* search = std::getenv("PATH");
  for (std::string_view rest = search ? search : ""; !rest.empty();) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (directory.empty()) continue;
    const fs::path candidate = fs::path(directory) / name;
    if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

[[noreturn]] void Replace(const fs::path& program, const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv(program.c_str(), argv.data());
  if (errno == ENOEXEC) {
    // A script without a "#!" line is the shell's, as a shell would run it.
    argv.insert(argv.begin(), const_cast<char*>("sh"));
    argv[1] = const_cast<char*>(program.c_str());
    execv("/bin/sh", argv.data());
  }
  Say("Bad command or file name");
  std::exit(1);
}

// An interactive POSIX shell runs the file that ENV names before the first
// prompt. Unless the user has a file of their own there, ENV names a pipe
// that makes Exit and EXIT aliases of exit, then closes the pipe and unsets
// ENV again, so that shells started later see nothing of it.
void TeachPlainShellToExit(const fs::path& shell) {
  static const std::set<std::string> kReadersOfEnv = {"sh", "dash", "ash", "ksh", "mksh"};
  if (!kReadersOfEnv.contains(shell.filename().string())) return;
  if (!isatty(STDIN_FILENO) || std::getenv("ENV")) return;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  const int script_fd = pipe_fds[0];
  // The shell closes the descriptor by its number, which it takes in one digit.
  if (script_fd > 9) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return;
  }
  const std::string script = "alias Exit=exit EXIT=exit\nunset ENV\nexec " +
                             std::to_string(script_fd) + "<&-\n";
  const bool written = write(pipe_fds[1], script.data(), script.size()) ==
                       static_cast<ssize_t>(script.size());
  close(pipe_fds[1]);
  if (!written) {
    close(script_fd);
    return;
  }
  setenv("ENV", ("/dev/fd/" + std::to_string(script_fd)).c_str(), 1);
}

}  // namespace

int StartProgram(const platform::DosDirectories& directories, const std::vector<std::string>& words) {
  const std::optional<fs::path> program = FindProgram(directories, words.front());
  if (!program) {
    Say("Bad command or file name");
    return 1;
  }
  Replace(*program, words);
}

void StartShell() {
  // The program tells the user to enter Exit, as DOS spells it; bash takes
  // these functions from its environment, so it ends on Exit and EXIT too.
  for (const char* name : {"BASH_FUNC_Exit%%", "BASH_FUNC_EXIT%%"}) {
    setenv(name, "() { builtin exit \"$@\"; }", 1);
  }
  const char* shell = std::getenv("SHELL");
  const fs::path program = shell && *shell ? shell : "/bin/sh";
  TeachPlainShellToExit(program);
  Replace(program, {program.string()});
}

}  // namespace pw::interpreter
