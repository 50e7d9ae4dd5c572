/*
 * Starts a program on a pseudo-terminal, sends it keys and reads back what it writes. ReadOnce is
 * where output arrives: it stamps the time before parsing, appends the bytes to transcript_ and
 * feeds model_, and the waiting methods call it in loops with deadlines. Feeding the model can
 * make it answer a terminal query, and that reply goes through the constructor's callback back to
 * the program. The exit status is collected once by Reap and then kept.
 */
#include "PtySession.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

// The pointers refer into `texts`, so those strings must stay unchanged until execve; the closing
// null is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      throw std::runtime_error(std::string("writing to the terminal: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

PtySession::PtySession(const Launch& launch)
    : model_(launch.rows, launch.cols, [this](std::string_view reply) {
        // Press sets batch_ to gather its keys; with batch_ null, typed characters and the model's
        // replies are written at once.
        if (batch_) {
          *batch_ += reply;
        } else {
          WriteAll(master_, reply);
        }
      }) {
  std::vector<std::string> argv = launch.argv;
  std::vector<std::string> env = launch.env;
  auto argv_pointers = Pointers(argv);
  auto env_pointers = Pointers(env);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.cols);

  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The child reports failure by its exit status: 126 when the directory cannot be entered, 127
    // when execve returns. _exit leaves out the exit handlers and buffered output copied from the
    // parent.
    if (chdir(launch.cwd.c_str()) != 0) _exit(126);
    execve(argv_pointers[0], argv_pointers.data(), env_pointers.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  Stop();
  if (master_ >= 0) close(master_);
}

Clock::time_point PtySession::Press(Key key, int times) {
  std::string keys;
  batch_ = &keys;
  for (int time = 0; time < times; ++time) model_.Press(key);
  batch_ = nullptr;
  // Taken after the keys are encoded, so a latency measured from it leaves that work out.
  const auto at = Clock::now();
  WriteAll(master_, keys);
  return at;
}

Clock::time_point PtySession::Type(std::string_view characters) {
  const auto at = Clock::now();
  for (const char c : characters) model_.Type(static_cast<unsigned char>(c));
  return at;
}

bool PtySession::ReadOnce(Milliseconds timeout) {
  if (master_closed_) {
    // Sleeping out the timeout keeps callers that loop until a deadline from spinning once the
    // terminal is closed.
    std::this_thread::sleep_for(timeout);
    return false;
  }
  pollfd in{master_, POLLIN, 0};
  const int ready = poll(&in, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  char buffer[65536];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) {
    // EIO: every descriptor of the terminal's other side is closed.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) master_closed_ = true;
    return false;
  }
  last_output_ = Clock::now();
  const std::string_view chunk(buffer, static_cast<std::size_t>(got));
  transcript_ += chunk;
  model_.Feed(chunk);
  return true;
}

Clock::time_point PtySession::WaitFor(const ScreenTest& done, Milliseconds limit,
                                      std::string_view what) {
  if (done(model_)) return last_output_;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // The cast cuts a remainder under 1 ms to 0, which would make poll return at once; the floor
    // of 1 ms avoids a busy loop.
    if (ReadOnce(std::max(left, Milliseconds(1))) && done(model_)) return last_output_;
    if (master_closed_) break;
  }
  throw ScreenTimeout(std::string(what) + (master_closed_ ? ": the program ended" : ": timed out") +
                      "; the screen was:\n" + model_.Dump());
}

std::optional<Clock::time_point> PtySession::Settle(Milliseconds quiet, Milliseconds limit) {
  std::optional<Clock::time_point> last;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline && ReadOnce(quiet)) last = last_output_;
  return last;
}

void PtySession::Drain(Milliseconds length) {
  const auto deadline = Clock::now() + length;
  while (true) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left <= Milliseconds(0)) break;
    ReadOnce(left);
  }
}

bool PtySession::Reap(int options) {
  if (exit_status_) return true;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, options);
  if (got != pid_) return false;
  // Exit code 3 is kept as 3 and death by SIGKILL as -9. It has to be stored because waitpid hands
  // over a child's status once.
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return true;
}

std::optional<int> PtySession::WaitExit(Milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!Reap(WNOHANG)) {
    if (Clock::now() >= deadline) return std::nullopt;
    ReadOnce(Milliseconds(10));  // keep the terminal drained so it cannot block
  }
  return exit_status_;
}

void PtySession::Stop() {
  if (pid_ <= 0 || Reap(WNOHANG)) return;
  kill(pid_, SIGTERM);
  if (WaitExit(Milliseconds(2000))) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this wait may block; it collects the child and leaves no zombie.
  Reap(0);
}

}  // namespace bench
