#include "platform/host/HostDirectory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/host/HostErrors.h"
#include "platform/runtime/Failure.h"

namespace pw::platform {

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
  if (::lstat(host.c_str(), &info) == 0 &&
      (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)))) {
    throw Failure("Path/File access error");
  }
  if (::unlink(host.c_str()) != 0) RaiseFileError(host);
}

}  // namespace pw::platform
