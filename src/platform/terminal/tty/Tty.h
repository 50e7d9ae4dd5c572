#pragma once
// The terminal device: its descriptors, its settings, its size, reads with a
// timeout and blocking full writes.

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform::terminal {

struct WindowSize {
  int cols = 0;
  int rows = 0;
  bool operator==(const WindowSize&) const = default;
};

class Tty {
 public:
  // Takes the terminal on these descriptors; remembers its settings.
  Tty(int in_fd, int out_fd);

  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  const termios& original() const { return original_; }
  // The original settings with raw input and output: no echo, no line
  // editing, no signal keys, no flow control, bytes through unchanged.
  termios Raw() const;

  WindowSize Size() const;
  // Whether the terminal is a Linux virtual console.
  bool LinuxConsole() const;

  // Writes all bytes (see WriteAll); a terminal that refuses them raises
  // the hang-up signal.
  void Write(std::string_view bytes) const;

  // Waits until the terminal has input or extra_fd (when not -1) is readable,
  // at most timeout (nothing: no limit). Tells which became ready.
  struct Ready {
    bool input = false;
    bool extra = false;
  };
  Ready Wait(std::optional<std::chrono::milliseconds> timeout, int extra_fd = -1) const;
  // The bytes waiting now (at most one buffer full); empty when none. Sets
  // hung_up when the terminal has gone away.
  std::string ReadAvailable(bool& hung_up) const;

 private:
  int in_fd_;
  int out_fd_;
  termios original_{};
};

}  // namespace pw::platform::terminal
