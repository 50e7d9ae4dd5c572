/*
 * Turns errno values into DOS message texts, either returned to a caller that holds the error
 * number or thrown as a Failure.
 */
#include "platform/host/HostErrors.h"

#include <cerrno>

#include "platform/runtime/Failure.h"

namespace pw::platform {

std::string FileErrorMessage(int error, const std::filesystem::path& host) {
  switch (error) {
    case ENOENT: {
      std::error_code ignored;
      // A parent that cannot be examined counts as absent, since the error overload returns false.
      const bool directory_exists = std::filesystem::is_directory(host.parent_path(), ignored);
      return directory_exists ? "File not found" : "Path not found";
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
      return "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    default:
      return "Device I/O error";
  }
}

void RaiseFileError(const std::filesystem::path& host, std::source_location site) {
  // errno is read only here, so nothing that may change it can come between the failed call and
  // this one.
  throw Failure(FileErrorMessage(errno, host), site);
}

}  // namespace pw::platform
