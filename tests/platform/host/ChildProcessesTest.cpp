/*
 * Runs real child processes, mostly short /bin/sh scripts, and checks how their exits, output and
 * start failures come back to the caller. SpawnAndWait does the whole job in one call, returning a
 * status or throwing StartError. The last test takes the steps apart: children are started or
 * forked, signalled together through the process's own list, then waited for against a deadline.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>

#include "platform/host/ChildProcesses.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadBytes;
using test::WriteBytes;

// The environment starts empty, so a script inherits no variables from the test process.
ChildSpec Shell(const std::string& script) {
  return ChildSpec{"/bin/sh", {"-c", script}, {}, Environment()};
}

TEST(SpawnAndWait, ReturnsTheExitStatus) {
  EXPECT_EQ(SpawnAndWait(Shell("exit 0")), 0);
  EXPECT_EQ(SpawnAndWait(Shell("exit 7")), 7);
  // Death by a signal is reported as 128 plus its number, here 143.
  EXPECT_EQ(SpawnAndWait(Shell("kill -TERM $$")), 128 + 15);
}

// Nothing else could continue a child that stops, so the wait does; one
// that stops again at once is ended.
TEST(SpawnAndWait, StoppedChildIsContinuedOrEnded) {
  EXPECT_EQ(SpawnAndWait(Shell("kill -STOP $$; exit 3")), 3);
  EXPECT_EQ(SpawnAndWait(Shell("kill -STOP $$; kill -STOP $$; exit 3")), 128 + SIGHUP);
}

TEST(SpawnAndWait, ChildGetsItsDirectoryEnvironmentAndDescriptors) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "Sub");
  WriteBytes(dir.path() / "in", "typed\n");
  const fs::path before = fs::current_path();
  const int in = open((dir.path() / "in").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open((dir.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int inheritable = open("/dev/null", O_RDONLY);  // no close-on-exec: still not passed on
  // Each piece of output proves one point: pwd the directory, HOME the empty environment, cat the
  // input, and oops that error output shares the file.
  ChildSpec child = Shell(
      "pwd; printf '%s|' \"$GREETING\" \"${HOME-unset}\"; cat; echo oops >&2; "
      "if [ -e /proc/$$/fd/" +
      std::to_string(inheritable) + " ]; then echo leaked; fi");
  child.directory = dir.path() / "Sub";
  child.environment.Set("GREETING", "hello");
  EXPECT_EQ(SpawnAndWait(child, in, out, out), 0);
  close(in);
  close(out);
  close(inheritable);
  EXPECT_EQ(ReadBytes(dir.path() / "out"),
            (dir.path() / "Sub").string() + "\nhello|unset|typed\noops\n");
  EXPECT_EQ(fs::current_path(), before);  // our own directory never changes
}

TEST(SpawnAndWait, ChildThatCannotStart) {
  test::TempDir dir;
  // Written without execute permission, so starting it gives EACCES rather than ENOENT.
  WriteBytes(dir.path() / "plain.txt", "not a program");
  const struct {
    ChildSpec child;
    int error;
  } cases[] = {
      {ChildSpec{dir.path() / "missing", {}, {}, Environment()}, ENOENT},
      {ChildSpec{dir.path() / "plain.txt", {}, {}, Environment()}, EACCES},
      {ChildSpec{"/bin/sh", {"-c", "exit 0"}, dir.path() / "nodir", Environment()}, ENOENT},
  };
  for (const auto& one : cases) {
    try {
      SpawnAndWait(one.child);
      ADD_FAILURE() << one.child.program << " started";
    } catch (const StartError& error) {
      EXPECT_EQ(error.error, one.error) << one.child.program;
    }
  }
}

// A forked child is listed like a started one, so the signals for the
// children reach it; its own list starts empty, so that the signals it sends
// its children never reach its parent's.
TEST(ForkListedChild, TheChildIsListedAndListsNoneOfItsParents) {
  // With exec, sleep takes over the shell's process, so the signal reaches it directly.
  const pid_t started = StartChild(Shell("exec sleep 30"));
  int sent[2];
  ASSERT_EQ(pipe2(sent, O_CLOEXEC), 0);
  const pid_t forked = ForkListedChild();
  if (forked == 0) {
    // Must reach nobody: had the forked child kept its parent's list, this would end the sleeper.
    SignalChildren(SIGTERM);
    (void)!write(sent[1], "x", 1);
    pause();
    _exit(0);
  }
  ASSERT_GT(forked, 0);
  // If the parent kept its write end open, the read below would block forever should the child die
  // before writing.
  close(sent[1]);
  char byte = 0;
  EXPECT_EQ(read(sent[0], &byte, 1), 1);
  close(sent[0]);
  // No status after 100 ms means the sleeper survived the forked child's signal.
  EXPECT_EQ(WaitForChildUntil(started, std::chrono::steady_clock::now() + 100ms), std::nullopt);
  SignalChildren(SIGTERM);
  for (const pid_t child : {forked, started}) {
    const std::optional<int> status =
        WaitForChildUntil(child, std::chrono::steady_clock::now() + 5s);
    // A child still running after five seconds is ended here so that it does not outlast the test.
    if (!status) EndChild(child);
    EXPECT_EQ(status, 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace pw::platform
