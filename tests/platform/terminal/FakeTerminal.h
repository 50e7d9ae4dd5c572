#pragma once
// A pseudo-terminal whose user side is played by a thread.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/terminal/input/InputDecoder.h"
#include "support/Waits.h"

namespace pw::test {

using platform::terminal::CursorReport;
using namespace std::chrono_literals;

// The user's side of a pseudo-terminal in a thread of its own: it records
// everything the program sends and, when given a cursor position, answers
// the cursor position request and the primary device attributes as a
// terminal would.
class FakeTerminal {
 public:
  // How long the waits below wait for the program.
  static constexpr std::chrono::seconds kPatience{5};

  explicit FakeTerminal(std::optional<CursorReport> answer) : answer_(answer) {
    ::openpty(&master_, &slave_, nullptr, nullptr, nullptr);
    reader_ = std::thread([this] { Read(); });
  }
  ~FakeTerminal() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    ::close(slave_);
  }
  int Slave() const { return slave_; }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits (at most a few seconds) until text has come after position from.
  bool WaitFor(std::string_view text, std::size_t from = 0) {
    return test::WaitFor([&] { return Received().find(text, from) != std::string::npos; },
                         kPatience, 5ms);
  }
  // Bytes as the user types them.
  void Type(std::string_view bytes) {
    [[maybe_unused]] auto written = ::write(master_, bytes.data(), bytes.size());
  }
  // Whether the program has read everything typed, waiting a few seconds.
  bool TypedIsRead() {
    return test::WaitFor(
        [&] {
          int waiting = 0;
          return ::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
        },
        kPatience, 5ms);
  }
  void SetSize(int cols, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }

 private:
  void Read() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10) <= 0) continue;
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) continue;
      std::lock_guard lock(mutex_);
      received_.append(buffer, static_cast<std::size_t>(count));
      if (answer_) Answer();
    }
  }

  // Answers the requests that came since the last answer, in their order.
  void Answer() {
    const std::string cursor =
        "\x1b[" + std::to_string(answer_->row) + ";" + std::to_string(answer_->col) + "R";
    const std::pair<std::string_view, std::string> kAnswers[] = {{"\x1b[6n", cursor},
                                                                 {"\x1b[c", "\x1b[?1;2c"}};
    for (;;) {
      std::size_t first = std::string::npos;
      const std::string* reply = nullptr;
      for (const auto& [request, answer] : kAnswers) {
        const std::size_t at = received_.find(request, answered_at_);
        if (at < first) {
          first = at;
          reply = &answer;
        }
      }
      if (!reply) return;
      answered_at_ = received_.find_first_of("nc", first) + 1;
      [[maybe_unused]] auto written = ::write(master_, reply->data(), reply->size());
    }
  }

  int master_ = -1, slave_ = -1;
  std::optional<CursorReport> answer_;
  std::size_t answered_at_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

}  // namespace pw::test
