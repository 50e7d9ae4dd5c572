#pragma once
// DOS drives and paths on the host. Drive C: is the host root "/" unless
// PWDRIVE_C names another directory; PWDRIVE_D ... PWDRIVE_Z map further
// drives. Paths use "\" (or "/") as separators, may be relative or absolute,
// with or without a drive letter.
//
// DOS names are code page 437 text: a host name appears as its DOS spelling
// (see DosSpelling), and a DOS name stands for the entry of its directory
// with that spelling, else for the entry that has it without regard to case.
// When several entries have it (two names the code page cannot spell alike,
// "日本" and "中国" both "??"), the one on the way to the start directory or
// a drive's current directory wins, else the first in byte order of the
// host names. A name no entry has stands for a new entry of that name.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Environment.h"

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
  // The first letter from C: on that names no drive; 0 when none is left.
  char FreeLetter() const;
  void Map(char drive, const std::filesystem::path& root);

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

// The current drive and the drives' current directories as host paths
// below their roots (empty: the root). A directory that is lost, the start
// directory when the host could not name it, has none.
struct DosState {
  char drive = 'C';
  std::map<char, std::optional<std::filesystem::path>> directories;
  // Directories whose names win over others of the same spelling.
  std::vector<std::pair<char, std::filesystem::path>> anchors;
};

// DOS names looked up together (see DosDirectories::LookAhead), and what
// one read of a directory answered for them, by host directory and name.
struct NameLookAhead {
  std::vector<std::string> names;
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> answers;
};

// What name lookups keep from one to the next.
struct NameLookups {
  std::uint64_t directory_reads = 0;
  std::optional<NameLookAhead> look_ahead;
};

// The per-drive current directories and the current drive, and the
// resolution of DOS paths against them.
class DosDirectories {
 public:
  // Starts on the drive and directory that hold the host directory. When no
  // drive holds it, the first free letter is mapped to it (added_drive()); an
  // empty host_start, a start directory the host cannot name, leaves drive
  // C:'s current directory lost. The start directory is an anchor.
  DosDirectories(DriveMap drives, const std::filesystem::path& host_start);

  char CurrentDrive() const { return state_.drive; }
  // The current directory of a drive as "\" or "\WORK\SUB" (0: current drive).
  std::string CurrentDirectory(char drive = 0) const;
  // Full DOS name of the current directory of the current drive, "C:\WORK".
  std::string CurrentFullName() const;
  // Failure "Path not found" when it is lost.
  std::filesystem::path CurrentHostDirectory() const;

  // The host path a DOS path names. Failure "Path not found" when the drive
  // is not mapped, or when a relative path starts in a lost directory.
  std::filesystem::path HostPath(std::string_view dos_path) const;
  // The full DOS name ("D:\DATA") of a host path; a trailing backslash only
  // at a drive's root.
  std::optional<std::string> DosName(const std::filesystem::path& host) const;
  // The full DOS name a DOS path stands for, against the current
  // directories: "DATA" from C:\WORK is "C:\WORK\DATA", spelt as the
  // entries found are. Failures as HostPath's.
  std::string FullName(std::string_view dos_path) const;

  // Until StopLookingAhead, a directory read through to find a name without
  // regard to case is searched for these names too, and its answers are
  // kept: a few lookups in a row, with nothing written between them, read
  // a directory once.
  void LookAhead(std::vector<std::string> dos_names);
  void StopLookingAhead();
  // How many times a directory was read through to find a name.
  std::uint64_t directory_reads() const { return lookups_.directory_reads; }

  // Makes the directory current on the drive it names (the current drive is
  // not changed). Failure "Path not found" or "Path/File access error".
  void ChangeDirectory(std::string_view dos_path);
  // Makes a mapped drive the current drive ("Invalid drive specification").
  void ChangeDrive(char drive);
  // Makes an existing host directory current on the drive that holds it,
  // and that drive current; false, and nothing changed, when it is no
  // directory or no drive holds it.
  bool Follow(const std::filesystem::path& host);

  const DriveMap& Drives() const { return drives_; }
  // The letter mapped to the start directory, 0 when a drive held it.
  char added_drive() const { return added_drive_; }

  const DosState& state() const { return state_; }
  // Takes over a state handed back: false, and nothing changed, when it
  // names a drive that is not mapped or a path that is not below a root.
  bool TakeState(const DosState& state);

 private:
  DriveMap drives_;
  DosState state_;
  char added_drive_ = 0;
  mutable NameLookups lookups_;
};

}  // namespace pw::platform
