/*
 * Reads with pread at explicit offsets until a read returns nothing, then trims the buffer to what
 * arrived.
 */
#include "platform/HostRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pw::platform {

int ReadAllBytes(int fd, std::string& bytes) {
  struct stat info;
  const bool sized = ::fstat(fd, &info) == 0 && info.st_size > 0;
  // A 100-byte file gets 101 bytes: the read after the hundredth byte has one byte of room and
  // returns 0, so nothing is doubled.
  bytes.resize(sized ? static_cast<std::size_t>(info.st_size) + 1 : 4096);  // room to see the end
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      bytes.resize(filled);
      return errno;
    }
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return 0;
}

}  // namespace pw::platform
