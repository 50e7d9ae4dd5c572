#pragma once
// The DOS services the program calls: environment lookup, drives and
// directories, deleting files, text files under file numbers, and the end of
// the program. Paths are DOS paths (code page 437 on screen, UTF-8 on the
// host; character 219 is the full block).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/doskernel/DriveMap.h"
#include "platform/doskernel/TextFiles.h"
#include "platform/host/ScratchFile.h"
#include "platform/runtime/Environment.h"

namespace pw::platform {

// The process's current directory, or an empty path when the host cannot
// name it (it has been removed).
std::filesystem::path HostStartDirectory();

// The longest host path the program works with: a DOS name of a directory
// may be as long, far past the 255 characters of a DOS string.
inline constexpr std::size_t kLongestHostPath = PATH_MAX;

// A scratch file and the DOS name that reaches it.
struct NamedScratchFile {
  ScratchFile file;
  std::string dos_name;
};

class Dos {
 public:
  // A start directory that no drive holds gets a drive of its own, which
  // the environment then maps (PWDRIVE_x) for the child programs too.
  // start_removed: the directory the program was started in had been
  // removed, and host_start is the nearest one above it.
  Dos(Environment environment, const std::filesystem::path& host_start, bool start_removed = false);
  bool start_removed() const { return start_removed_; }

  // Environment lookup; names compared exactly.
  std::optional<std::string> GetEnv(std::string_view name) const;
  const Environment& env() const { return environment_; }

  DosDirectories& directories() { return directories_; }
  const DosDirectories& directories() const { return directories_; }
  // The DOS change of directory ("Path not found", "Path/File access error").
  void ChangeDirectory(std::string_view dos_path);
  // Deletes a file ("File not found", "Path/File access error").
  void DeleteFile(std::string_view dos_path);
  // The host path of a DOS path, against the current directories.
  std::filesystem::path HostPath(std::string_view dos_path) const;
  // The full DOS name of a DOS path, "D:\DATA", against the current
  // directories ("Path not found" where HostPath fails).
  std::string FullName(std::string_view dos_path) const;

  // Text files under file numbers; names are DOS paths.
  void Open(int number, std::string_view dos_path, FileMode mode,
            std::uint64_t read_limit = kWholeFile);

  // A scratch file in the current directory, named there by its bare name;
  // where that directory takes none, in the user's temporary directory
  // (TMPDIR, else /tmp) under its full DOS name. Failure "Path not found"
  // when the current directory is lost, "File not found" when neither
  // place takes one.
  NamedScratchFile MakeScratchFile(std::string_view stem, std::string_view extension);
  TextFiles& files() { return files_; }

  // Ends the program with an exit status (throws ProgramEnd).
  [[noreturn]] void EndProgram(int status);

 private:
  Environment environment_;
  DosDirectories directories_;
  bool start_removed_;
  TextFiles files_;
};

}  // namespace pw::platform
