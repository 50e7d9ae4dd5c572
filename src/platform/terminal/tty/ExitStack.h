#pragma once
// The terminal modes the program has switched on, as one stack: each entry
// knows how to switch its mode on and off again. Leaving runs the entries in
// reverse order, so the way back is the way in, backwards.
//
// Leaving, and the stop and continue, are async-signal-safe: the bytes and
// terminal settings are stored in fixed buffers when a mode is pushed, and
// switching modes uses only write, poll and tcsetattr.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace pw::platform::terminal {

class ExitStack {
 public:
  ExitStack(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  ExitStack(const ExitStack&) = delete;
  ExitStack& operator=(const ExitStack&) = delete;

  // A mode switched by control sequences: enter is written now (and again
  // by ReenterFrom), leave on the way out.
  void PushSequences(std::string_view enter, std::string_view leave);
  // A mode switched by terminal settings: applies on now; off is restored
  // on the way out.
  void PushSettings(const termios& on, const termios& off);

  // How many modes are recorded.
  std::size_t depth() const { return static_cast<std::size_t>(depth_); }
  // Switches off every mode above depth, newest first; they stay recorded.
  void LeaveTo(std::size_t depth) noexcept;
  // Switches the modes above depth on again, oldest first.
  void ReenterFrom(std::size_t depth) noexcept;
  // Switches everything off and forgets it; a second call does nothing.
  // Modes lent out are switched off once more, as the child that had them
  // may have changed them.
  void LeaveAll() noexcept;

  // A stop: switches off the modes that are on, remembering them, and the
  // modes lent out as well, keeping the terminal settings the child that
  // has them left ...
  void Suspend() noexcept;
  // ... and the continue: switches the modes on again and gives the child
  // its settings back. After a stop that could not be seen coming
  // (SIGSTOP), the modes on are switched on once more, as whoever had the
  // terminal meanwhile may have changed it.
  void Resume() noexcept;
  // The modes up to depth stay on across a stop (and are not switched on
  // again at the continue), 0 for none: the alternate screen, while
  // another program's output stands on it that nothing could draw again.
  void KeepOnStop(std::size_t depth) noexcept {
    kept_on_stop_ = static_cast<std::sig_atomic_t>(depth);
  }

 private:
  static constexpr std::size_t kMaxEntries = 8;
  // Room for the longest mode strings terminfo entries hold.
  static constexpr std::size_t kMaxBytes = 256;
  struct Entry {
    bool settings = false;
    termios on{}, off{};
    char enter[kMaxBytes]{};
    char leave[kMaxBytes]{};
    std::size_t enter_length = 0, leave_length = 0;
  };
  void Apply(const Entry& entry, bool enter) noexcept;
  void Push(const Entry& entry);

  int in_fd_, out_fd_;
  Entry entries_[kMaxEntries];
  // Written last when a mode is pushed, so a signal sees only whole entries.
  volatile std::sig_atomic_t depth_ = 0;
  volatile std::sig_atomic_t active_ = 0;      // entries currently switched on
  volatile std::sig_atomic_t suspended_ = -1;  // entries on at the stop; -1 when not stopped
  volatile std::sig_atomic_t kept_on_stop_ = 0;
  volatile std::sig_atomic_t kept_at_stop_ = 0;  // entries left on by the stop
  // The settings a child with modes lent out had at the stop.
  termios child_settings_{};
  volatile std::sig_atomic_t child_settings_kept_ = false;
};

// Writes all of bytes, waiting while the descriptor is not ready (a
// non-blocking descriptor answering EAGAIN included). Gives up only on a
// hard error or when the terminal accepts nothing for about two seconds.
// Async-signal-safe.
bool WriteAll(int fd, const char* bytes, std::size_t length) noexcept;

}  // namespace pw::platform::terminal
