/*
 * Maps DOS drives and paths to host directories and back. DriveMap holds a host root for each
 * drive, taken from the environment, and DosDirectories adds the current drive and a current
 * directory for each drive. Going to the host, Resolve applies the current directory and then
 * matches each name against the disk without regard to case; going back, DriveOf finds the drive
 * and DosText writes the path. Current directories are kept as DOS text and resolved anew on each
 * use.
 */
#include "platform/DriveMap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/CodePage437.h"
#include "platform/Failure.h"

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

char DriveLetter(char drive) {
  // toupper is undefined for negative values, which a plain char above 127 can have.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// An absolute, normalised directory without a trailing separator.
fs::path RootDirectory(const std::string& host) {
  fs::path root = fs::absolute(host).lexically_normal();
  // Normalising /srv/disk/ keeps the final slash and so an empty file name; its parent path is
  // /srv/disk. The root / is left as it is.
  if (!root.has_filename() && root != root.root_path()) root = root.parent_path();
  return root;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// The entry of a directory that a name stands for: the name itself when it
// exists, otherwise the first entry in byte order that matches it without
// regard to case. Nothing when neither exists.
std::optional<std::string> FindEntry(const fs::path& directory, const std::string& name) {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as an entry.
  if (fs::symlink_status(directory / name, error).type() != fs::file_type::not_found && !error) {
    return name;
  }
  std::optional<std::string> match;
  for (fs::directory_iterator entries(directory, error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string entry = entries->path().filename().string();
    // Directory order is not fixed, so the smallest name wins: for readme, README is chosen before
    // ReadMe.
    if (SameNameIgnoringCase(entry, name) && (!match || entry < *match)) match = entry;
  }
  return match;
}

// "\NAME\SUB" for a path below a drive's root ("\" for the root itself), in
// code page 437.
std::string DosText(const fs::path& relative) {
  std::string text;
  for (const fs::path& name : relative) {
    if (name.empty()) continue;
    text += '\\';
    text += Utf8ToCp437(name.string());
  }
  return text.empty() ? "\\" : text;
}

// A DOS path resolved against the current directories: its drive, the
// drive's host root and the host names below it.
struct ResolvedPath {
  char drive;
  fs::path root;
  fs::path relative;

  // Joining an empty path would add a trailing separator to the root.
  fs::path Host() const { return relative.empty() ? root : root / relative; }
};

// Works in two passes: the names are first reduced as DOS text, then looked up on the host. From
// \WORK\A, the path ..\b.txt becomes WORK and b.txt before the disk is read. A drive without a
// root fails at once.
ResolvedPath Resolve(const DosDirectories& directories, std::string_view dos_path) {
  const DosPathParts parts = SplitDosPath(dos_path);
  const char drive = parts.drive != 0 ? parts.drive : directories.CurrentDrive();
  const auto root = directories.Drives().Root(drive);
  if (!root) throw Failure("Path not found");

  std::vector<std::string> dos_names;
  // D:X starts from the current directory of D, even while another drive is current.
  if (!parts.absolute) dos_names = SplitDosPath(directories.CurrentDirectory(drive)).names;
  for (const std::string& name : parts.names) {
    if (name == ".") continue;
    if (name == "..") {
      // A drive's root has no parent.
      if (!dos_names.empty()) dos_names.pop_back();
      continue;
    }
    dos_names.push_back(name);
  }

  ResolvedPath resolved{drive, *root, {}};
  // After the first name that is not found, nothing below it can exist, so the rest is taken as
  // typed. This lets a path to a file yet to be created resolve too: \docs\New\a.txt gives
  // Docs/New/a.txt when only Docs exists.
  bool directory_exists = true;
  for (const std::string& dos_name : dos_names) {
    std::string host_name = Cp437ToUtf8(dos_name);
    if (directory_exists) {
      if (const auto entry = FindEntry(resolved.Host(), host_name)) {
        host_name = *entry;
      } else {
        directory_exists = false;
      }
    }
    // Splitting removed the slashes, so a name cannot be absolute and replace the path built so
    // far.
    resolved.relative /= host_name;
  }
  return resolved;
}

}  // namespace

DriveMap::DriveMap(const Environment& environment) {
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    const auto value = environment.Get(std::string("PWDRIVE_") + letter);
    if (value && !value->empty()) roots_[letter] = RootDirectory(*value);
  }
  // try_emplace adds the host root only when PWDRIVE_C gave C no directory.
  roots_.try_emplace('C', "/");
}

std::optional<fs::path> DriveMap::Root(char drive) const {
  const auto found = roots_.find(DriveLetter(drive));
  if (found == roots_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::pair<char, fs::path>> DriveMap::DriveOf(const fs::path& host) const {
  std::error_code error;
  // Links are resolved in the part that exists, and the rest may be missing. The roots are treated
  // alike below, so both sides compare in the same form.
  const fs::path target = fs::weakly_canonical(fs::absolute(host, error), error);
  if (error) return std::nullopt;
  std::optional<std::pair<char, fs::path>> best;
  std::ptrdiff_t best_depth = -1;
  // Letters come in order, so on equal depth C: (or the earlier letter) stays.
  for (const auto& [letter, root] : roots_) {
    const fs::path base = fs::weakly_canonical(root, error);
    if (error) continue;
    const auto [base_at, target_at] =
        std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    // Whole names are compared, so /srv/data2 does not count as lying below /srv/data.
    if (base_at != base.end()) continue;
    const auto depth = std::distance(base.begin(), base.end());
    // The deepest root wins: with C at / and D at /srv/data, the file /srv/data/x belongs to D,
    // with depth 3 against 1.
    if (depth <= best_depth) continue;
    fs::path relative;
    for (auto name = target_at; name != target.end(); ++name) {
      if (!name->empty()) relative /= *name;
    }
    best = {letter, relative};
    best_depth = depth;
  }
  return best;
}

// Both slashes separate names and repeated ones count once: c:\a\\b/ gives drive C, absolute, with
// a and b. D:x gives drive D and a relative x.
DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts parts;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    parts.drive = DriveLetter(path[0]);
    path.remove_prefix(2);
  }
  parts.absolute = !path.empty() && IsSeparator(path.front());
  std::string name;
  for (const char c : path) {
    if (!IsSeparator(c)) {
      name += c;
    } else if (!name.empty()) {
      parts.names.push_back(std::move(name));
      // A moved-from string has no specified content, so it is cleared before reuse.
      name.clear();
    }
  }
  if (!name.empty()) parts.names.push_back(std::move(name));
  return parts;
}

DosDirectories::DosDirectories(DriveMap drives, const fs::path& host_start)
    : drives_(std::move(drives)) {
  // A start directory below no drive's root leaves the initial drive and directories in place.
  if (const auto start = drives_.DriveOf(host_start)) {
    current_drive_ = start->first;
    current_dirs_[start->first] = DosText(start->second);
  }
}

std::string DosDirectories::CurrentDirectory(char drive) const {
  const auto found = current_dirs_.find(drive != 0 ? DriveLetter(drive) : current_drive_);
  // A drive with no recorded directory is at its root.
  return found == current_dirs_.end() ? "\\" : found->second;
}

std::string DosDirectories::CurrentFullName() const {
  return std::string(1, current_drive_) + ":" + CurrentDirectory();
}

// The empty path adds no names, so it resolves to the current directory itself.
fs::path DosDirectories::CurrentHostDirectory() const { return HostPath(""); }

fs::path DosDirectories::HostPath(std::string_view dos_path) const {
  return Resolve(*this, dos_path).Host();
}

std::optional<std::string> DosDirectories::DosName(const fs::path& host) const {
  const auto found = drives_.DriveOf(host);
  if (!found) return std::nullopt;
  return std::string(1, found->first) + ":" + DosText(found->second);
}

// The directory is recorded only after all checks have passed, so a failed change leaves the old
// one. Only the named drive's directory changes; the current drive stays the same.
void DosDirectories::ChangeDirectory(std::string_view dos_path) {
  const DosPathParts parts = SplitDosPath(dos_path);
  // An empty name names no directory ("\" is the root of the current drive).
  if (parts.drive == 0 && !parts.absolute && parts.names.empty()) throw Failure("Path not found");
  const ResolvedPath resolved = Resolve(*this, dos_path);
  const fs::path host = resolved.Host();
  struct stat info;
  // stat follows links, so a link to a directory is accepted.
  if (::stat(host.c_str(), &info) != 0) {
    throw Failure(errno == EACCES || errno == EPERM ? "Path/File access error" : "Path not found");
  }
  if (!S_ISDIR(info.st_mode)) throw Failure("Path not found");
  // On a directory, execute permission is the right to reach what lies inside it.
  if (::access(host.c_str(), X_OK) != 0) throw Failure("Path/File access error");
  // The names recorded are those found on the disk, not the spelling that was typed.
  current_dirs_[resolved.drive] = DosText(resolved.relative);
}

}  // namespace pw::platform
