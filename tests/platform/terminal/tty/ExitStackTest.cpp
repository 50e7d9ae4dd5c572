#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "platform/terminal/tty/ExitStack.h"
#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/RestoreOnExit.h"

namespace pw::platform::terminal {
namespace {

// A pipe standing in for the terminal's output.
class Capture {
 public:
  Capture() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_fd = fds[0];
    write_fd = fds[1];
    ::fcntl(read_fd, F_SETFL, O_NONBLOCK);
  }
  ~Capture() {
    ::close(read_fd);
    if (write_fd >= 0) ::close(write_fd);
  }
  std::string Take() {
    std::string bytes;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(read_fd, buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }
  int read_fd, write_fd;
};

TEST(ExitStackTest, LeavesInReverseAndLendsTheUpperModes) {
  Capture out;
  ExitStack modes(out.read_fd, out.write_fd);
  modes.PushSequences("A", "a");
  modes.PushSequences("B", "b");
  modes.PushSequences("", "c");
  EXPECT_EQ(out.Take(), "AB");
  modes.LeaveTo(1);
  EXPECT_EQ(out.Take(), "cb");
  modes.ReenterFrom(1);
  EXPECT_EQ(out.Take(), "B");
  modes.LeaveAll();
  EXPECT_EQ(out.Take(), "cba");
  modes.LeaveAll();
  EXPECT_EQ(out.Take(), "");
}

// Two modes, the upper one lent to a child.
struct LentModes {
  LentModes() {
    modes.PushSequences("A", "a");
    modes.PushSequences("B", "b");
    modes.LeaveTo(1);
    EXPECT_EQ(out.Take(), "ABb");
  }
  Capture out;
  ExitStack modes{out.read_fd, out.write_fd};
};

// The end comes while a child has the upper modes: it may have changed
// them, so they are switched off again with the rest.
TEST(ExitStackTest, LeavingAllWhileLentLeavesTheLentModesToo) {
  LentModes lent;
  auto& [out, modes] = lent;
  modes.LeaveAll();
  EXPECT_EQ(out.Take(), "ba");
  modes.ReenterFrom(1);
  EXPECT_EQ(out.Take(), "");
}

// A stop while a child has the upper modes switches them off too, as the
// child may have switched them on (the manual viewer's mouse reporting),
// and takes again only what is on; a continue after a stop nobody saw
// coming (SIGSTOP) switches on again what is on, since the shell may have
// changed it meanwhile.
TEST(ExitStackTest, StopSwitchesOffTheLentModesAndContinueOnlyThoseThatAreOn) {
  LentModes lent;
  auto& [out, modes] = lent;
  modes.Suspend();
  EXPECT_EQ(out.Take(), "ba");
  modes.Resume();
  EXPECT_EQ(out.Take(), "A");
  modes.Resume();
  EXPECT_EQ(out.Take(), "A");
  modes.ReenterFrom(1);
  EXPECT_EQ(out.Take(), "B");
}

TEST(ExitStackTest, WriteAllWaitsOutANonBlockingDescriptor) {
  Capture out;
  ::fcntl(out.write_fd, F_SETFL, O_NONBLOCK);
  const std::string bytes(1 << 20, 'x');  // far more than a pipe holds
  std::string received;
  std::thread reader([&] {
    while (received.size() < bytes.size()) {
      received += out.Take();
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(WriteAll(out.write_fd, bytes.data(), bytes.size()));
  reader.join();
  EXPECT_EQ(received.size(), bytes.size());
}

// Runs body in a child process whose modes write to a pipe; returns what
// the child wrote and how it ended.
std::pair<std::string, int> RunArmed(void (*body)()) {
  Capture out;
  const pid_t pid = ::fork();
  if (pid == 0) {
    static ExitStack* modes;
    modes = new ExitStack(out.read_fd, out.write_fd);
    modes->PushSequences("[alt]", "[/alt]");
    modes->PushSequences("[mouse]", "[/mouse]");
    ArmRestore(*modes, out.read_fd);
    body();
    ::_exit(0);
  }
  ::close(out.write_fd);
  out.write_fd = -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {out.Take(), status};
}

TEST(RestoreOnExitTest, FatalSignalsRestoreThenEndTheProgram) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGUSR1,
                            SIGALRM, SIGRTMIN, SIGRTMAX, SIGABRT, SIGSEGV, SIGBUS}) {
    static int raised;
    raised = signal_number;
    const auto [written, status] = RunArmed([] { ::raise(raised); });
    EXPECT_EQ(written, "[alt][mouse][/mouse][/alt]") << signal_number;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
  }
}

// The program's own write past the file-size limit, or into a pipe whose
// reader has gone, fails with EFBIG or EPIPE and ends nothing.
TEST(RestoreOnExitTest, OwnWritePastTheLimitOrIntoAClosedPipeOnlyFails) {
  const auto [written, status] = RunArmed([] {
    const rlimit none{0, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    char name[] = "/tmp/paperwren-limit-XXXXXX";
    const int file = ::mkstemp(name);
    ::unlink(name);
    const bool too_large = ::write(file, "x", 1) < 0 && errno == EFBIG;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) ::_exit(3);
    ::close(pipe_fds[0]);
    const bool broken = ::write(pipe_fds[1], "x", 1) < 0 && errno == EPIPE;
    ::_exit(too_large && broken ? 0 : 1);
  });
  EXPECT_EQ(written, "[alt][mouse]");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(RestoreOnExitTest, InterruptDuringAChildIsTheChilds) {
  const auto [written, status] = RunArmed([] {
    SetChildRunning(true);
    ::raise(SIGINT);
    SetChildRunning(false);
    ::raise(SIGTERM);
  });
  EXPECT_EQ(written, "[alt][mouse][/mouse][/alt]");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// A stop from outside gives the terminal back before the program stops;
// the continue takes it again and tells the reader to draw everything.
TEST(RestoreOnExitTest, StopLeavesTheModesAndTheContinueTakesThemAgain) {
  Capture out;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);  // a job of its own, which a stop really stops
    ResizeWatch resize;
    ExitStack modes(out.read_fd, out.write_fd);
    modes.PushSequences("[alt]", "[/alt]");
    modes.PushSequences("[mouse]", "[/mouse]");
    ArmRestore(modes, out.read_fd);
    ::raise(SIGTSTP);
    const bool repaint_asked = resize.Acknowledge();
    modes.LeaveAll();
    ::_exit(repaint_asked ? 0 : 1);
  }
  ::close(out.write_fd);
  out.write_fd = -1;
  int status = 0;
  ::waitpid(pid, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(out.Take(), "[alt][mouse][/mouse][/alt]");
  ::kill(pid, SIGCONT);
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(out.Take(), "[alt][mouse][/mouse][/alt]");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RestoreOnExitTest, UncaughtExceptionAndExitRestore) {
  const auto [thrown, thrown_status] = RunArmed([] {
    ::close(STDERR_FILENO);  // keep the report of the terminate handler out of the test log
    // Off the test's own thread, where no test framework catches it.
    std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
  });
  EXPECT_EQ(thrown, "[alt][mouse][/mouse][/alt]");
  EXPECT_TRUE(WIFSIGNALED(thrown_status) && WTERMSIG(thrown_status) == SIGABRT);

  const auto [exited, exit_status] = RunArmed([] { std::exit(3); });
  EXPECT_EQ(exited, "[alt][mouse][/mouse][/alt]");
  EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 3);
}

TEST(RestoreOnExitTest, DisarmingPutsTheSignalsBackAsTheyWere) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGHUP, SIG_IGN);
    Capture out;
    ExitStack modes(out.read_fd, out.write_fd);
    ArmRestore(modes, out.read_fd);
    DisarmRestore();
    struct sigaction hang_up {};
    struct sigaction terminate {};
    ::sigaction(SIGHUP, nullptr, &hang_up);
    ::sigaction(SIGTERM, nullptr, &terminate);
    ::_exit(hang_up.sa_handler == SIG_IGN && terminate.sa_handler == SIG_DFL ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace pw::platform::terminal
