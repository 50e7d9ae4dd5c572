#include "platform/host/ScratchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/runtime/CodePage437.h"

namespace pw::platform {
namespace {

// Room for a listing of a few lines, each with a path of the longest kind.
constexpr off_t kRoomAskedAhead = 16384;

}  // namespace

ScratchFile::ScratchFile(const std::filesystem::path& directory, std::string_view stem,
                         std::string_view extension) {
  const std::string suffix = HostSpelling(extension);
  std::string name = (directory / (HostSpelling(stem) + "XXXXXX" + suffix)).string();
  // mkostemps opens with O_CREAT | O_EXCL, which no link at the name passes.
  fd_ = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), name);
  // A disk too full for the job's file says so now, as a directory that
  // takes no file does, rather than by a short file later: its room is
  // asked for ahead (past the end, which leaves the file empty).
  if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, kRoomAskedAhead) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    const int error = errno;
    ::unlink(name.c_str());
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), name);
  }
  host_ = name;
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : host_(std::move(other.host_)), fd_(other.fd_) {
  other.fd_ = -1;
}

void ScratchFile::Remove() {
  struct stat ours, named;
  if (::fstat(fd_, &ours) != 0 || ::lstat(host_.c_str(), &named) != 0) return;
  if (ours.st_dev != named.st_dev || ours.st_ino != named.st_ino) return;
  ::unlink(host_.c_str());
}

}  // namespace pw::platform
