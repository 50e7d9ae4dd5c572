/*
 * Judges a path by the mode and owner of the directory that holds it, following a link to its
 * final target for programs.
 */
#include "platform/host/SharedDirectory.h"

#include <unistd.h>

namespace pw::platform {
namespace fs = std::filesystem;

bool TrustedEntry(const fs::path& entry, const struct stat& entry_info) {
  const fs::path directory = entry.has_parent_path() ? entry.parent_path() : fs::path(".");
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) return false;
  // Both bits are needed: mode 1777 counts as shared, 0755 does not.
  const bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
  return !shared || entry_info.st_uid == ::geteuid() || entry_info.st_uid == info.st_uid;
}

bool MayRunProgram(const fs::path& program) {
  struct stat info;
  if (::lstat(program.c_str(), &info) != 0 || !TrustedEntry(program, info)) return false;
  // A link's target lies in another directory perhaps, so it is judged there too.
  if (!S_ISLNK(info.st_mode)) return true;
  std::error_code error;
  const fs::path target = fs::canonical(program, error);
  return !error && ::lstat(target.c_str(), &info) == 0 && TrustedEntry(target, info);
}

}  // namespace pw::platform
