#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "companions/pwcmd/Interpreter.h"
#include "platform/host/HostRead.h"

namespace pw::interpreter {
namespace {

namespace fs = std::filesystem;

// SHELL as a host path: a bare name is looked for on PATH.
fs::path ShellProgram(const std::string& shell) {
  if (shell.find('/') != std::string::npos) return shell;
  return FindOnPath(shell).value_or(shell);
}

std::string SingleQuoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The user's own start-up file first, as the shell would have read it:
// ~/.bashrc for bash, the file ENV names for the others.
std::string UsersStartUp(bool bash, const char* users_env) {
  if (bash) return "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n";
  if (!users_env) return "unset ENV\n";
  // The shell expands ENV before it reads the file; so does this.
  return "ENV=" + SingleQuoted(users_env) + "\n" +
         "eval \"pw_start_up=\\\"$ENV\\\"\"\n"
         "if [ -r \"$pw_start_up\" ]; then . \"$pw_start_up\"; fi\n"
         "unset pw_start_up\n";
}

// Puts a start-up script for the shell on a pipe it reads it from, and
// returns its descriptor, -1 when none can be made. Exit and EXIT end the
// shell as exit does (the program tells the user to enter Exit); on its way
// out the shell writes its directory into the report. The script closes its
// own descriptor: a shell takes the number in one digit.
int StartUpScript(bool bash, const std::string& report) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const int script_fd = pipe_fds[0];
  const std::string script = UsersStartUp(bash, std::getenv("ENV")) +
                             "alias Exit=exit EXIT=exit\n"
                             "trap 'printf %s \"$PWD\" >|" +
                             report +
                             " 2>/dev/null' EXIT\n"
                             "exec " +
                             std::to_string(script_fd) + "<&-\n";
  const bool written = script_fd <= 9 && write(pipe_fds[1], script.data(), script.size()) ==
                                             static_cast<ssize_t>(script.size());
  close(pipe_fds[1]);
  if (!written) {
    close(script_fd);
    return -1;
  }
  return script_fd;
}

// The arguments of the shell, which a POSIX shell gets its start-up script
// with: bash as its rc file, the others through ENV.
std::vector<std::string> ShellArguments(const fs::path& program, const std::string& report) {
  static const std::set<std::string> kReadersOfEnv = {"sh", "dash", "ash", "ksh", "ksh93", "mksh"};
  const std::string name = program.filename().string();
  std::vector<std::string> args{program.string()};
  const bool bash = name == "bash";
  if (!bash && !kReadersOfEnv.contains(name)) return args;
  const int script_fd = StartUpScript(bash, report);
  if (script_fd < 0) return args;
  const std::string script = "/dev/fd/" + std::to_string(script_fd);
  if (bash) {
    args.insert(args.end(), {"--rcfile", script});
  } else {
    setenv("ENV", script.c_str(), 1);
  }
  return args;
}

// Said where the user sees it before the menu comes back.
int ShellUnusable(const std::string& shell, int error) {
  Say("Cannot start the shell " + shell + " (SHELL): " + std::strerror(error));
  std::fputs("Press any key to continue . . .", stdout);
  std::fflush(stdout);
  ReadOneKey();
  std::fputs("\n", stdout);
  return 1;
}

}  // namespace

int RunShell(platform::DosDirectories& directories) {
  const char* setting = std::getenv("SHELL");
  const std::string shell = setting && *setting ? setting : "/bin/sh";
  const fs::path program = ShellProgram(shell);

  // The shell names its report by a path of this process, so that it needs
  // no descriptor of ours.
  const int report = memfd_create("pwcmd-shell-directory", MFD_CLOEXEC);
  const std::string report_path =
      report < 0 ? "/dev/null"
                 : "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(report);
  // Closed by a successful exec; else the child's errno comes through it.
  int start_failed[2];
  if (pipe2(start_failed, O_CLOEXEC) != 0) return ShellUnusable(shell, errno);

  const pid_t child = ForkChild();
  if (child == 0) {
    close(start_failed[0]);
    const std::vector<std::string> args = ShellArguments(program, report_path);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    const int error = errno;
    (void)!write(start_failed[1], &error, sizeof error);
    std::_Exit(127);
  }
  const int fork_error = errno;
  close(start_failed[1]);
  int error = child < 0 ? fork_error : 0;
  const bool not_started = child < 0 || read(start_failed[0], &error, sizeof error) == sizeof error;
  close(start_failed[0]);
  const int status = child > 0 ? AwaitChild(child) : 1;
  std::string where;
  if (report >= 0) platform::ReadAllBytes(report, where);
  if (report >= 0) close(report);
  if (not_started) return ShellUnusable(shell, error);
  // Where the shell ended becomes current, as a change in the interpreter
  // would; a shell that did not say keeps the old directory.
  if (!where.empty()) directories.Follow(where);
  return status;
}

}  // namespace pw::interpreter
