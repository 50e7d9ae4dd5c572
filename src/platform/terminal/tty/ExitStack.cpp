/*
 * Switches terminal modes on and off by replaying stored entries. depth_ counts the entries
 * recorded and active_ those now on, so active_ below depth_ means the upper modes are lent out.
 * LeaveTo and ReenterFrom move active_ between the two, and pushing needs them equal. Suspend
 * saves active_ for Resume to bring back.
 */
#include "platform/terminal/tty/ExitStack.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace pw::platform::terminal {

bool WriteAll(int fd, const char* bytes, std::size_t length) noexcept {
  int idle_waits = 0;
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      idle_waits = 0;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    // Twenty waits of at most 100 ms in a row give the two seconds; any bytes written start the
    // count again.
    if (++idle_waits > 20) return false;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, 100);
  }
  return true;
}

void ExitStack::PushSequences(std::string_view enter, std::string_view leave) {
  if (enter.size() > kMaxBytes || leave.size() > kMaxBytes) {
    throw std::length_error("terminal mode sequence too long");
  }
  Entry entry;
  std::copy(enter.begin(), enter.end(), entry.enter);
  std::copy(leave.begin(), leave.end(), entry.leave);
  entry.enter_length = enter.size();
  entry.leave_length = leave.size();
  Push(entry);
}

void ExitStack::PushSettings(const termios& on, const termios& off) {
  Entry entry;
  entry.settings = true;
  entry.on = on;
  entry.off = off;
  Push(entry);
}

void ExitStack::Push(const Entry& entry) {
  // active_ can only describe an unbroken run from the bottom, so a new mode cannot go on above
  // ones that are off.
  if (static_cast<std::size_t>(depth_) != static_cast<std::size_t>(active_)) {
    throw std::logic_error("terminal mode pushed while modes are lent out");
  }
  if (static_cast<std::size_t>(depth_) == kMaxEntries)
    throw std::length_error("too many terminal modes");
  entries_[depth_] = entry;
  Apply(entry, true);
  depth_ = depth_ + 1;
  active_ = depth_;
}

void ExitStack::Apply(const Entry& entry, bool enter) noexcept {
  if (entry.settings) {
    ::tcsetattr(in_fd_, TCSADRAIN, enter ? &entry.on : &entry.off);
  } else if (enter) {
    WriteAll(out_fd_, entry.enter, entry.enter_length);
  } else {
    WriteAll(out_fd_, entry.leave, entry.leave_length);
  }
}

void ExitStack::LeaveTo(std::size_t depth) noexcept {
  while (static_cast<std::size_t>(active_) > depth) {
    // Lowered first, active_ is the index of the entry to undo: with three on, LeaveTo(1) undoes
    // entries 2 and 1.
    active_ = active_ - 1;
    Apply(entries_[active_], false);
  }
}

void ExitStack::ReenterFrom(std::size_t depth) noexcept {
  if (static_cast<std::size_t>(active_) < depth) return;
  while (static_cast<std::size_t>(active_) < static_cast<std::size_t>(depth_)) {
    Apply(entries_[active_], true);
    active_ = active_ + 1;
  }
}

void ExitStack::LeaveAll() noexcept {
  // Counts lent modes as on, so LeaveTo undoes them too.
  active_ = depth_;
  LeaveTo(0);
  depth_ = 0;
  suspended_ = -1;
}

void ExitStack::Suspend() noexcept {
  // A second stop before the continue would save the already lowered count.
  if (suspended_ >= 0) return;
  suspended_ = active_;
  // The child that has the modes lent out may have switched them on itself
  // (a full-screen program's mouse reporting, its hidden cursor): they are
  // switched off too, and its terminal settings kept for the continue.
  child_settings_kept_ = active_ < depth_ && ::tcgetattr(in_fd_, &child_settings_) == 0;
  const std::sig_atomic_t kept = kept_on_stop_, on = active_;
  kept_at_stop_ = std::min(kept, on);
  // With four recorded, one on and one kept, entries 3, 2 and 1 are undone; Resume then switches
  // none on and sets active_ back to 1.
  active_ = depth_;
  LeaveTo(static_cast<std::size_t>(kept_at_stop_));
}

void ExitStack::Resume() noexcept {
  const bool seen = suspended_ >= 0;
  const std::sig_atomic_t on = seen ? suspended_ : active_;
  const std::sig_atomic_t first = seen ? kept_at_stop_ : 0;
  suspended_ = -1;
  kept_at_stop_ = 0;
  for (std::sig_atomic_t entry = first; entry < on; ++entry) Apply(entries_[entry], true);
  active_ = on;
  // Comes after the loop, whose entries may set terminal settings themselves.
  if (seen && child_settings_kept_) ::tcsetattr(in_fd_, TCSADRAIN, &child_settings_);
  child_settings_kept_ = false;
}

}  // namespace pw::platform::terminal
