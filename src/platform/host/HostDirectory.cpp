/*
 * Wraps host directory calls so that their outcomes fit DOS rules. The start-up function may
 * change the process's working directory; the others act only on the path they are given. Checks
 * and deletions report refusal by throwing Failure, while the existence test and the listing
 * answer with a bool.
 */
#include "platform/host/HostDirectory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/host/HostErrors.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {

HostStart EnterHostStartDirectory() {
  namespace fs = std::filesystem;
  std::error_code unknown;
  const fs::path here = fs::current_path(unknown);
  if (!unknown) return {here, false};
  // The kernel still names a removed directory, " (deleted)" after it; not
  // even that known, the root is above it all the same.
  constexpr std::string_view kDeleted = " (deleted)";
  std::string gone = fs::read_symlink("/proc/self/cwd", unknown).native();
  // For example, "/a/b/c (deleted)" becomes "/a/b/c", and the loop below tries "/a/b" first.
  if (gone.ends_with(kDeleted)) gone.resize(gone.size() - kDeleted.size());
  fs::path above = fs::path(gone).lexically_normal();
  if (unknown || !above.is_absolute()) above = "/";
  for (;;) {
    above = above.parent_path();
    struct stat info;
    // Entering is part of the test: a directory that exists but refuses chdir is passed over for
    // its parent.
    if (::stat(above.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::chdir(above.c_str()) == 0) {
      return {above, true};
    }
    // The parent of the root is the root, so it is tried once before the search ends with an empty
    // directory.
    if (above == above.root_path()) return {{}, true};
  }
}

bool HostEntryExists(const std::filesystem::path& host) {
  struct stat info;
  return ::lstat(host.c_str(), &info) == 0;
}

bool ForEachHostEntry(const std::filesystem::path& directory,
                      const std::function<void(std::string_view name)>& visit) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) return false;
  while (const dirent* found = ::readdir(listing.get())) {
    const std::string_view name = found->d_name;
    if (name != "." && name != "..") visit(name);
  }
  return true;
}

void CheckEnterableDirectory(const std::filesystem::path& host) {
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) {
    throw Failure(errno == EACCES || errno == EPERM ? "Path/File access error" : "Path not found");
  }
  if (!S_ISDIR(info.st_mode)) throw Failure("Path not found");
  if (::access(host.c_str(), X_OK) != 0) throw Failure("Path/File access error");
}

void DeleteHostFile(const std::filesystem::path& host) {
  struct stat info;
  // unlink asks for write permission on the directory, not the file, so a read-only file must be
  // refused here. lstat does not follow links, so a symbolic link is itself removed, whatever it
  // names.
  if (::lstat(host.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)))) {
    throw Failure("Path/File access error");
  }
  if (::unlink(host.c_str()) != 0) RaiseFileError(host);
}

}  // namespace pw::platform
