/*
 * Turns window size changes into bytes in a pipe, whose write end sits in a file-wide variable
 * because a signal handler has no object to work on. Acknowledge drains the pipe, so several
 * changes before one call count as one. Notify reaches the watch constructed last.
 */
#include "platform/terminal/tty/ResizeWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace pw::platform::terminal {
namespace {

volatile std::sig_atomic_t resize_pipe = -1;

void OnResize(int) { ResizeWatch::Notify(); }

}  // namespace

void ResizeWatch::Notify() noexcept {
  // The handler can run between a failed call and the code that reads errno, so write must not
  // leave its own value there.
  const int saved_errno = errno;
  const char byte = 1;
  if (resize_pipe >= 0) [[maybe_unused]]
    auto ignored = ::write(resize_pipe, &byte, 1);
  errno = saved_errno;
}

ResizeWatch::ResizeWatch() {
  int fds[2];
  // Nonblocking, so that a full pipe cannot hang the handler and Acknowledge's loop ends once the
  // pipe is empty.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "resize pipe");
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  resize_pipe = write_fd_;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

ResizeWatch::~ResizeWatch() {
  ::signal(SIGWINCH, SIG_DFL);
  // Cleared before the close: a later Notify must not write to a descriptor number that has been
  // reused.
  resize_pipe = -1;
  ::close(read_fd_);
  ::close(write_fd_);
}

bool ResizeWatch::Acknowledge() {
  bool changed = false;
  char buffer[64];
  while (::read(read_fd_, buffer, sizeof buffer) > 0) changed = true;
  return changed;
}

bool ResizeWatch::Wait(std::optional<std::chrono::milliseconds> timeout) {
  pollfd ready{read_fd_, POLLIN, 0};
  ::poll(&ready, 1, timeout ? static_cast<int>(timeout->count()) : -1);
  return Acknowledge();
}

}  // namespace pw::platform::terminal
