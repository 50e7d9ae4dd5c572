/*
 * Starts a child program with posix_spawn and reduces its end to one number. StartChild prepares
 * descriptors, signals, arguments and environment; WaitForChild collects the status, and
 * SpawnAndWait joins the two. A pid from StartChild has to be waited for once, or the ended child
 * remains as a zombie.
 */
#include "platform/ChildProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace pw::platform {
namespace {

// The spawn settings of one child; released however the start ends.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  // A copy would destroy the same spawn objects a second time.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

StartError::StartError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error(error_number) {}

pid_t StartChild(const ChildSpec& child, int in_fd, int out_fd, int err_fd) {
  SpawnSetup setup;
  const int standard_fds[] = {in_fd, out_fd, err_fd};
  for (int target = 0; target < 3; ++target) {
    if (standard_fds[target] >= 0) {
      posix_spawn_file_actions_adddup2(&setup.actions, standard_fds[target], target);
    }
  }
  // The child gets its standard descriptors, the one passed, and nothing
  // else of ours.
  constexpr int kPassedFd = 3;
  if (child.passed_fd >= 0) {
    posix_spawn_file_actions_adddup2(&setup.actions, child.passed_fd, kPassedFd);
  }
  // Actions run in the order added, so this comes after the copies: a passed descriptor 9 is first
  // copied to 3, then 9 is closed with everything from 4 up.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, child.passed_fd >= 0 ? kPassedFd + 1 : kPassedFd);
  if (!child.directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, child.directory.c_str());
  }
  // Whatever signals we block or handle, the child starts with the defaults.
  sigset_t all_signals;
  sigset_t no_signals;
  sigfillset(&all_signals);
  sigemptyset(&no_signals);
  // Ignored signals and the blocked mask survive an exec, so both are reset; the flags below make
  // the two settings take effect.
  posix_spawnattr_setsigdefault(&setup.attributes, &all_signals);
  posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const std::string program = child.program.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : child.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (const auto& [name, value] : child.environment.Variables()) {
    variables.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // Pointers are taken only once the list is complete, because a growing vector may move its
  // strings.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  const int error =
      posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0) throw StartError(error);
  return pid;
}

int WaitForChild(pid_t child) {
  int status = 0;
  // A signal handled here can interrupt the wait, which is then simply repeated.
  while (::waitpid(child, &status, 0) < 0) {
    // Only a process that reaps its children elsewhere loses the status.
    if (errno != EINTR) return -1;
  }
  // A child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

int SpawnAndWait(const ChildSpec& child, int in_fd, int out_fd, int err_fd) {
  return WaitForChild(StartChild(child, in_fd, out_fd, err_fd));
}

}  // namespace pw::platform
