#pragma once
// Window size changes (SIGWINCH) as a readable descriptor: the signal
// handler writes one byte into a pipe that the input wait also watches. The
// continue after a stop comes the same way (Notify), since the screen must
// be checked and drawn again after either.

#include <chrono>
#include <optional>

namespace pw::platform::terminal {

class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Readable after a size change until Acknowledge.
  int Fd() const { return read_fd_; }
  // Makes the watch readable as a size change does; async-signal-safe.
  static void Notify() noexcept;
  // Empties the pipe; true when a change had been signalled.
  bool Acknowledge();
  // Waits for a size change, at most timeout (nothing: no limit), and
  // acknowledges it; true when one came.
  bool Wait(std::optional<std::chrono::milliseconds> timeout);

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace pw::platform::terminal
