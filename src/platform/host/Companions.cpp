/*
 * Locates executables installed alongside a program and recognises the running program's own file,
 * taking /proc/self/exe as the identity of the running process.
 */
#include "platform/host/Companions.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pw::platform {
namespace fs = std::filesystem;
namespace {

bool IsProgram(const fs::path& path) {
  // The file type is checked as well because access with X_OK also succeeds on a directory that
  // may be searched.
  std::error_code ignored;
  return fs::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> CompanionOf(const fs::path& program_path, std::string_view name) {
  const fs::path directory = program_path.parent_path();
  // PW_COMPANION_DIR: where the build installs the companions, relative to
  // the directory it installs the program in.
  for (const fs::path& candidate :
       {(directory / PW_COMPANION_DIR / name).lexically_normal(), directory / name}) {
    if (IsProgram(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<fs::path> CompanionProgram(std::string_view name) {
  std::error_code unknown;
  const fs::path self = fs::read_symlink("/proc/self/exe", unknown);
  if (unknown) return std::nullopt;
  return CompanionOf(self, name);
}

bool IsThisProgram(const fs::path& path) {
  struct stat self {
  }, other{};
  // Both calls follow links, so a symbolic link to the program matches; a path that cannot be
  // examined does not.
  if (::stat("/proc/self/exe", &self) != 0 || ::stat(path.c_str(), &other) != 0) return false;
  return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

}  // namespace pw::platform
