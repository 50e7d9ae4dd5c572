#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "companions/pwcmd/Interpreter.h"
#include "platform/host/SharedDirectory.h"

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
    const platform::DosPathParts parts = platform::SplitDosPath(DosText(name));
    if (parts.drive != 0 && !directories.Drives().Root(parts.drive)) return std::nullopt;
    const fs::path host = directories.HostPath(DosText(name));
    return IsFile(host) ? std::optional(host) : std::nullopt;
  }
  if (const fs::path here = directories.HostPath(DosText(name)); IsFile(here)) return here;
  return FindOnPath(name);
}

// Text, as a script for the shell: no NUL byte in its first block. A DOS
// program holds them, and no line in it may ever run as a command.
bool IsTextFile(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char block[4096];
  const ssize_t count = read(fd, block, sizeof block);
  close(fd);
  return count >= 0 && std::string_view(block, static_cast<std::size_t>(count)).find('\0') ==
                           std::string_view::npos;
}

// Becomes the program; returns only when it cannot be started.
void Become(const fs::path& program, const std::vector<std::string>& words) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (auto word = words.begin() + 1; word != words.end(); ++word) {
    argv.push_back(const_cast<char*>(word->c_str()));
  }
  argv.push_back(nullptr);
  std::fflush(stdout);
  execv(program.c_str(), argv.data());
  if (errno == ENOEXEC && IsTextFile(program)) {
    // A script without a "#!" line is the shell's, as a shell would run it.
    argv.insert(argv.begin(), const_cast<char*>("sh"));
    execv("/bin/sh", argv.data());
  }
}

}  // namespace

std::optional<fs::path> FindOnPath(const std::string& name) {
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

int StartProgram(const platform::DosDirectories& directories, const std::vector<std::string>& words,
                 bool replace) {
  const std::optional<fs::path> program = FindProgram(directories, words.front());
  // A program another user left in a shared directory is never started.
  if (program && !platform::MayRunProgram(*program)) {
    Say("Access denied");
    return 1;
  }
  if (program && replace) Become(*program, words);
  if (program && !replace) {
    const pid_t child = ForkChild();
    if (child == 0) {
      Become(*program, words);
      Say("Bad command or file name");
      std::_Exit(1);
    }
    if (child > 0) return AwaitChild(child);
  }
  Say("Bad command or file name");
  return 1;
}

}  // namespace pw::interpreter
