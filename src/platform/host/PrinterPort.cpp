#include "platform/host/PrinterPort.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/host/ChildProcesses.h"
#include "platform/host/HostWrite.h"
#include "platform/runtime/Failure.h"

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

}  // namespace

void WriteToPrinterDevice(const std::string& path, std::string_view bytes,
                          std::chrono::milliseconds timeout) {
  Descriptor device(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (device.get() < 0) throw Failure("Device timeout");
  CheckPortStatus(device.get());
  const int error = WriteAllBytes(device.get(), bytes, static_cast<int>(timeout.count()));
  if (error == 0) return;
  if (error == ETIMEDOUT) throw Failure("Device timeout");
  CheckPortStatus(device.get());  // a port may have run out of paper meanwhile
  throw Failure("Device I/O error");
}

namespace {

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

}  // namespace

void WriteToPrinterCommand(const std::string& command, const Environment& environment,
                           std::string_view bytes, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw Failure("Device timeout");
  Descriptor read_end(pipe_fds[0]);
  Descriptor write_end(pipe_fds[1]);
  // Non-blocking, so that a command that stops reading cannot hold the
  // write beyond the device's time.
  ::fcntl(write_end.get(), F_SETFL, O_NONBLOCK);
  Descriptor discard(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  ChildSpec spooler{"/bin/sh", {"-c", command}, {}, environment};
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
    error = WriteAllBytes(write_end.get(), bytes, static_cast<int>(timeout.count()));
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

void EndPrinterCommands() { EndGroupsLeft(); }

}  // namespace pw::platform
