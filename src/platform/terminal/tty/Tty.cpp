/*
 * Copies the terminal's settings at construction, derives raw ones from that copy, and wraps the
 * size query, full writes and polled reads. Raw only returns settings; applying them is left to
 * the caller. Wait and ReadAvailable work as a pair: Wait reports a hang-up or an error as input
 * too, and the read that follows finds out which it was.
 */
#include "platform/terminal/tty/Tty.h"

#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/terminal/tty/ExitStack.h"

namespace pw::platform::terminal {

Tty::Tty(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  if (::tcgetattr(in_fd_, &original_) != 0) {
    throw std::system_error(errno, std::generic_category(), "terminal settings");
  }
}

termios Tty::Raw() const {
  termios raw = original_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // Without line editing, a read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool Tty::LinuxConsole() const {
  // Only a virtual console tells its keyboard type.
  char type = 0;
  return ::ioctl(out_fd_, KDGKBTYPE, &type) == 0;
}

WindowSize Tty::Size() const {
  winsize size{};
  // When the size cannot be had the result is 0 by 0, which callers must expect.
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

void Tty::Write(std::string_view bytes) const {
  // A terminal that takes no more output has gone away: end as the hang-up
  // signal ends the program, with the terminal given back as far as it can be.
  if (!WriteAll(out_fd_, bytes.data(), bytes.size())) std::raise(SIGHUP);
}

Tty::Ready Tty::Wait(std::optional<std::chrono::milliseconds> timeout, int extra_fd) const {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {extra_fd, POLLIN, 0}};
  const int count = extra_fd >= 0 ? 2 : 1;
  // A negative number would make poll wait without limit, so -5 ms becomes 0 and only a missing
  // timeout gives -1.
  const int wait_ms = timeout ? static_cast<int>(std::max<long long>(timeout->count(), 0)) : -1;
  const int result = ::poll(fds, count, wait_ms);
  if (result <= 0) return {};
  return {(fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0,
          count == 2 && (fds[1].revents & POLLIN) != 0};
}

std::string Tty::ReadAvailable(bool& hung_up) const {
  hung_up = false;
  pollfd ready{in_fd_, POLLIN, 0};
  // Asked first with no waiting, so that the read does not block when nothing has been typed.
  if (::poll(&ready, 1, 0) <= 0) return {};
  char buffer[4096];
  const ssize_t count = ::read(in_fd_, buffer, sizeof buffer);
  if (count > 0) return std::string(buffer, static_cast<std::size_t>(count));
  // An interruption or a lack of data is no hang-up; end of input or another error is.
  if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) hung_up = true;
  return {};
}

}  // namespace pw::platform::terminal
