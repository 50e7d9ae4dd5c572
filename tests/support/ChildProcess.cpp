/*
 * Runs test code in forked children, so that it can drop root or be killed without ending the test
 * process. A pipe links each child to its parent, carrying the result text, a ready mark or just
 * an end of file. The parent closes its own write end before reading, since otherwise the end
 * would never come, and then reaps the child and judges its wait status.
 */
#include "support/ChildProcess.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>

namespace pw::test {
namespace {

constexpr uid_t kNobody = 65534;
constexpr unsigned kHangSeconds = 30;

uid_t OrdinaryUser() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_uid : kNobody;
}

// Enters the child: ended by SIGALRM should it hang, and as the user asked.
void EnterChild(RunAs who) {
  ::alarm(kHangSeconds);
  // Only root can change user, so otherwise the child keeps the current one.
  if (who != RunAs::kOrdinaryUser || ::geteuid() != 0) return;
  const uid_t user = OrdinaryUser();
  // Groups go first: once setuid has given up root, the other two calls would be refused.
  if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(125);
}

void WriteAll(int fd, const std::string& text) {
  // A write to a pipe may take only part of the text, so the loop resumes after the bytes already
  // accepted.
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count <= 0) return;
    done += static_cast<std::size_t>(count);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char chunk[512];
  ssize_t count;
  while ((count = ::read(fd, chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(count));
  return text;
}

}  // namespace

void GiveToOrdinaryUser(const std::filesystem::path& path) {
  if (::geteuid() != 0) return;
  const uid_t user = OrdinaryUser();
  if (::lchown(path.c_str(), user, user) != 0) return;
  // symlink_status does not follow links, so a link to a directory is handed over itself but its
  // target is not walked.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (::lchown(entry.path().c_str(), user, user) != 0) return;
  }
}

std::string InChild(RunAs who, const std::function<std::string()>& body) {
  int result[2];
  if (::pipe(result) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(result[0]);
    EnterChild(who);
    try {
      WriteAll(result[1], body());
    } catch (...) {
      ::_exit(126);
    }
    ::_exit(0);
  }
  ::close(result[1]);
  // Reading comes before waitpid: a child with more text than the pipe holds would block in write
  // and never exit.
  const std::string text = ReadAll(result[0]);
  ::close(result[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

bool KilledInChild(RunAs who, const std::function<void(const std::function<void()>& ready)>& body) {
  int signal_pipe[2];
  if (::pipe(signal_pipe) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(signal_pipe[0]);
    EnterChild(who);
    try {
      // The callback never returns: the child sends its mark and sleeps at that exact point until
      // SIGKILL arrives.
      body([&] {
        WriteAll(signal_pipe[1], "!");
        for (;;) ::pause();
      });
    } catch (...) {
      ::_exit(126);
    }
    ::_exit(0);
  }
  ::close(signal_pipe[1]);
  char mark;
  // A body that ends without calling ready closes the pipe unmarked; nothing is killed and the
  // result is false.
  if (::read(signal_pipe[0], &mark, 1) == 1) ::kill(child, SIGKILL);
  ::close(signal_pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The pause is counted from after the user switch. A body that finishes sooner leaves an exited
// child, still unreaped, so the kill changes nothing and the result is false.
bool KilledAfter(RunAs who, std::chrono::microseconds pause, const std::function<void()>& body) {
  int started[2];
  if (::pipe(started) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(started[0]);
    EnterChild(who);
    ::close(started[1]);
    try {
      body();
    } catch (...) {
      ::_exit(126);
    }
    ::_exit(0);
  }
  ::close(started[1]);
  char mark;
  // The end of the pipe: the child runs as asked.
  std::ignore = ::read(started[0], &mark, 1);
  ::close(started[0]);
  ::usleep(static_cast<useconds_t>(pause.count()));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace pw::test
