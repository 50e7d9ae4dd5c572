#pragma once
// DOS drives and paths on the host. Drive C: is the host root "/" unless
// PWDRIVE_C names another directory; PWDRIVE_D ... PWDRIVE_Z map further
// drives. Paths use "\" (or "/") as separators, may be relative or absolute,
// with or without a drive letter; each name is matched without regard to
// case when the exact name does not exist.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Environment.h"

namespace pw::platform {

class DriveMap {
 public:
  explicit DriveMap(const Environment& environment);

  // The host directory of a drive letter (either case), if it is mapped.
  std::optional<std::filesystem::path> Root(char drive) const;
  // The drive whose root holds the host path (the deepest root wins, C: on
  // a tie), and the path relative to it; nothing when no drive holds it.
  std::optional<std::pair<char, std::filesystem::path>> DriveOf(
      const std::filesystem::path& host) const;

 private:
  std::map<char, std::filesystem::path> roots_;
};

// A DOS path taken apart: drive letter (0 when none), whether it starts at
// the root, and its names.
struct DosPathParts {
  char drive = 0;
  bool absolute = false;
  std::vector<std::string> names;
};
DosPathParts SplitDosPath(std::string_view path);

// The per-drive current directories and the current drive, and the
// resolution of DOS paths against them.
class DosDirectories {
 public:
  // Starts on the drive and directory that hold the host directory; C:\ when
  // no drive does.
  DosDirectories(DriveMap drives, const std::filesystem::path& host_start);

  char CurrentDrive() const { return current_drive_; }
  // The current directory of a drive as "\" or "\WORK\SUB" (0: current drive).
  std::string CurrentDirectory(char drive = 0) const;
  // Full DOS name of the current directory of the current drive, "C:\WORK".
  std::string CurrentFullName() const;
  std::filesystem::path CurrentHostDirectory() const;

  // The host path a DOS path names. Names that do not exist are kept as
  // given; existing names are found without regard to case. Failure "Path
  // not found" when the drive is not mapped.
  std::filesystem::path HostPath(std::string_view dos_path) const;
  // The full DOS name ("D:\DATA") of a host path, in the host's letter case;
  // a trailing backslash only at a drive's root.
  std::optional<std::string> DosName(const std::filesystem::path& host) const;

  // Makes the directory current on the drive it names (the current drive is
  // not changed). Failure "Path not found" or "Path/File access error".
  void ChangeDirectory(std::string_view dos_path);

  const DriveMap& Drives() const { return drives_; }

 private:
  DriveMap drives_;
  char current_drive_ = 'C';
  std::map<char, std::string> current_dirs_;  // drive -> "\WORK"
};

}  // namespace pw::platform
