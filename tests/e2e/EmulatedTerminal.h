#pragma once
// The real program on a pseudo-terminal whose other side is an independent
// terminal emulator (libvterm): it shows what the program sends and answers
// its questions as that terminal does (the cursor position, its primary and
// secondary attributes; it carries out the repeat control and names no
// version). Everything the program sends, and every answer, is kept.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Panes.h"
#include "platform/terminal/TerminalEmulator.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {

class EmulatedTerminal {
 public:
  // The program started in dir with TERM=term, in an 80x25 window, in a
  // UTF-8 locale and the test's environment, and more NAME=value settings.
  EmulatedTerminal(const std::filesystem::path& dir, const std::string& term,
                   const std::vector<std::string>& settings = {})
      : emulator_(25, 80) {
    std::vector<std::string> environment;
    const platform::Environment test_environment = TestEnvironment();
    for (const auto& [name, value] : test_environment.Variables())
      environment.push_back(name + "=" + value);
    environment.push_back("TERM=" + term);
    environment.push_back("LANG=C.UTF-8");
    environment.insert(environment.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = PW_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    const std::string directory = dir.string();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(directory.c_str()) == 0) ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    reader_ = std::thread([this] { Read(); });
  }
  ~EmulatedTerminal() {
    if (!ended_) ::kill(pid_, SIGKILL);
    stop_ = true;
    reader_.join();
    if (!ended_) ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  // Bytes as the terminal sends them for keys.
  void Type(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    [[maybe_unused]] auto written = ::write(master_, bytes.data(), bytes.size());
  }
  // Whether the screen comes to show text (or, gone, no longer shows it).
  bool Shows(std::string_view text, bool gone = false) {
    return WaitFor([&] { return (Text().find(text) == std::string::npos) == gone; });
  }
  std::string Text() {
    std::lock_guard lock(mutex_);
    std::string text;
    for (int row = 1; row <= 25; ++row) text += emulator_.RowText(row) + "\n";
    return text;
  }
  // Waits until the screen shows screen's cells in palette.
  ::testing::AssertionResult ComesToShow(const platform::Screen& screen,
                                         platform::terminal::Palette palette) {
    const auto same = [&] {
      std::lock_guard lock(mutex_);
      return SameCells(screen, emulator_, BlankForeground::kIgnored, palette);
    };
    if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
    return same();
  }
  // The cell as the terminal shows it.
  Emulator::Shown At(int row, int col) {
    std::lock_guard lock(mutex_);
    return emulator_.At(row, col);
  }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::string Answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  // Waits for the program to end; its exit status, -1 when it did not end
  // normally or in time.
  int Ended() {
    int status = 0;
    const bool over = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!over) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  void Read() {
    char buffer[4096];
    while (!stop_) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10) <= 0) continue;
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) {
        if (stop_) break;
        ::poll(nullptr, 0, 10);  // the program has gone: the line hangs up
        continue;
      }
      std::lock_guard lock(mutex_);
      const std::string_view bytes(buffer, static_cast<std::size_t>(count));
      received_ += bytes;
      emulator_.Feed(bytes);
      const std::string answers = emulator_.TakeAnswers();
      answered_ += answers;
      if (!answers.empty()) {
        [[maybe_unused]] auto written = ::write(master_, answers.data(), answers.size());
      }
    }
  }

  Emulator emulator_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_, answered_;
  std::thread reader_;
};

}  // namespace pw::test
