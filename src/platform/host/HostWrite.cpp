/*
 * Hands a buffer to write until none is left, sleeping in poll only after an EAGAIN, so wait_ms
 * limits each wait and not the whole call.
 */
#include "platform/host/HostWrite.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace pw::platform {

int WriteAllBytes(int fd, std::string_view bytes, int wait_ms) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return errno;
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, wait_ms);
    if (polled == 0) return ETIMEDOUT;
    // An interrupted poll goes back to write, and the next wait gets the full wait_ms again.
    if (polled < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace pw::platform
