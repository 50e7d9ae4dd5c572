/*
 * Wraps a memfd that is closed with its object, and gives helpers that read, refill or take over a
 * descriptor by its number.
 */
#include "platform/host/MemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/HostRead.h"

namespace pw::platform {

MemoryFile::MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ReadWholeDescriptor(int fd) {
  std::string bytes;
  ReadAllBytes(fd, bytes);
  return bytes;
}

void ReplaceDescriptorBytes(int fd, std::string_view bytes) {
  // Emptied first, so that a shorter text leaves no tail of the old one; pwrite then leaves the
  // file position unmoved.
  if (::ftruncate(fd, 0) != 0) return;
  for (off_t offset = 0; !bytes.empty();) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += count;
  }
}

int TakePassedDescriptor(const char* variable, int descriptor) {
  const char* named = std::getenv(variable);
  // Compared before unsetenv, which may invalidate named.
  const bool passed = named && std::string_view(named) == std::to_string(descriptor);
  ::unsetenv(variable);
  if (!passed || ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0) return -1;
  return descriptor;
}

}  // namespace pw::platform
