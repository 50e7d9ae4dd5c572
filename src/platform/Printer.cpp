#include "platform/Printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/ChildProgram.h"
#include "platform/Failure.h"
#include "platform/HostWrite.h"

namespace pw::platform {
namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Raises what a parallel port's status lines say is wrong; any other
// device passes.
void CheckPortStatus(int fd) {
  int status = 0;
  if (::ioctl(fd, LPGETSTATUS, &status) != 0) return;
  if (status & LP_POUTPA) throw Failure("Out of paper");
  if (!(status & LP_PERRORP)) throw Failure("Device fault");  // the line is active low
}

// A device or a plain file, opened for each write so that a printer
// switched on later is found. Opened non-blocking: a printer that is not
// ready must not hang the program.
class DevicePrinter : public Printer {
 public:
  DevicePrinter(std::string path, std::chrono::milliseconds timeout)
      : path_(std::move(path)), timeout_(timeout) {}

  void Write(std::string_view bytes) override {
    Descriptor device(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (device.get() < 0) throw Failure("Device timeout");
    CheckPortStatus(device.get());
    const int error = WriteAllBytes(device.get(), bytes, static_cast<int>(timeout_.count()));
    if (error == 0) return;
    if (error == ETIMEDOUT) throw Failure("Device timeout");
    CheckPortStatus(device.get());  // a port may have run out of paper meanwhile
    throw Failure("Device I/O error");
  }

 private:
  std::string path_;
  std::chrono::milliseconds timeout_;
};

// SIGPIPE held back while writing into a command that may have ended: the
// failed write is reported instead, and the signal it raised is taken away.
class PipeSignalHold {
 public:
  PipeSignalHold() {
    sigemptyset(&pipe_signal_);
    sigaddset(&pipe_signal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
  }
  ~PipeSignalHold() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  PipeSignalHold(const PipeSignalHold&) = delete;
  PipeSignalHold& operator=(const PipeSignalHold&) = delete;

  void DiscardRaised() {
    if (sigismember(&previous_, SIGPIPE)) return;
    const timespec no_wait{};
    while (sigtimedwait(&pipe_signal_, nullptr, &no_wait) == SIGPIPE) {
    }
  }

 private:
  sigset_t pipe_signal_;
  sigset_t previous_;
};

// "|command": each write runs the command through the shell with the bytes
// on its standard input. Its own output is not the screen's, so it goes to
// /dev/null; its exit status tells whether it took the bytes. A command that
// has not taken them and ended within the device's time is not ready: it is
// ended, with everything it started.
class CommandPrinter : public Printer {
 public:
  CommandPrinter(std::string command, Environment environment, std::chrono::milliseconds timeout)
      : command_(std::move(command)), environment_(std::move(environment)), timeout_(timeout) {}

  void Write(std::string_view bytes) override {
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw Failure("Device timeout");
    Descriptor read_end(pipe_fds[0]);
    Descriptor write_end(pipe_fds[1]);
    // Non-blocking, so that a command that stops reading cannot hold the
    // write beyond the device's time.
    ::fcntl(write_end.get(), F_SETFL, O_NONBLOCK);
    Descriptor discard(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    ChildSpec spooler{"/bin/sh", {"-c", command_}, {}, environment_};
    spooler.own_group = true;
    pid_t pid = 0;
    try {
      pid = StartChild(spooler, read_end.get(), discard.get(), discard.get());
    } catch (const StartError&) {
      throw Failure("Device timeout");
    }
    read_end.Close();
    discard.Close();

    int error = 0;
    {
      PipeSignalHold hold;
      error = WriteAllBytes(write_end.get(), bytes, static_cast<int>(timeout_.count()));
      write_end.Close();
      if (error == EPIPE) hold.DiscardRaised();
    }
    const std::optional<int> status =
        error == ETIMEDOUT ? std::nullopt : WaitForChildUntil(pid, deadline);
    if (!status) {
      EndChild(pid);
      throw Failure("Device timeout");
    }
    if (error != 0 || *status != 0) throw Failure("Device I/O error");
  }

 private:
  std::string command_;
  Environment environment_;
  std::chrono::milliseconds timeout_;
};

}  // namespace

std::unique_ptr<Printer> MakeLpt1Printer(const Environment& environment, std::chrono::milliseconds timeout) {
  std::string target = environment.Get("PWLPT1").value_or("");
  if (target.empty()) target = "/dev/lp0";
  if (target.front() == '|') return std::make_unique<CommandPrinter>(target.substr(1), environment, timeout);
  return std::make_unique<DevicePrinter>(std::move(target), timeout);
}

}  // namespace pw::platform
