#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>

#include "companions/pwcmd/Interpreter.h"
#include "platform/runtime/Failure.h"

namespace pw::interpreter {
namespace {

enum class Builtin { kNone, kDir, kChdir, kExit, kDrive };

struct Recognized {
  Builtin builtin = Builtin::kNone;
  std::vector<std::string> args;
};

// A built-in's name may have its first argument glued on after a "/", "\"
// or ".", as in dir/w, cd\ and cd.. ; names are read without regard to case.
// A drive letter and a colon alone change the current drive.
Recognized Recognize(const std::vector<std::string>& words) {
  struct Name {
    std::string_view text;
    Builtin builtin;
  };
  static constexpr std::array<Name, 4> kNames{{{"DIR", Builtin::kDir},
                                               {"CHDIR", Builtin::kChdir},
                                               {"CD", Builtin::kChdir},
                                               {"EXIT", Builtin::kExit}}};
  std::string command = words.front();
  for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (words.size() == 1 && command.size() == 2 && command[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(command[0]))) {
    return {Builtin::kDrive, {command}};
  }
  for (const Name& name : kNames) {
    if (!command.starts_with(name.text)) continue;
    const std::string glued = words.front().substr(name.text.size());
    if (!glued.empty() && glued.find_first_of("/\\.") != 0) continue;
    Recognized recognized{name.builtin, {}};
    if (!glued.empty()) recognized.args.push_back(glued);
    recognized.args.insert(recognized.args.end(), words.begin() + 1, words.end());
    return recognized;
  }
  return {};
}

int RunCommandLine(platform::DosDirectories& directories, const CommandLine& line,
                   bool may_replace) {
  const Redirected redirected = ApplyRedirections(directories, line.redirections);
  int status = 0;
  if (!line.words.empty()) {
    const Recognized recognized = Recognize(line.words);
    switch (recognized.builtin) {
      case Builtin::kDir:
        status = DirCommand(directories, recognized.args);
        break;
      case Builtin::kChdir:
        status = ChdirCommand(directories, recognized.args);
        break;
      case Builtin::kDrive:
        directories.ChangeDrive(recognized.args.front()[0]);
        break;
      case Builtin::kExit:
        break;
      case Builtin::kNone:
        // Output for the printer is sent after the program ends.
        status =
            StartProgram(directories, line.words, may_replace && redirected.printer_output < 0);
        break;
    }
  }
  FinishRedirections(redirected);
  return status;
}

// Each command of a pipeline in a process of its own, the output of one the
// input of the next; the status is the last one's.
int RunPipeline(platform::DosDirectories& directories, const std::vector<CommandLine>& pipeline) {
  std::vector<pid_t> children;
  int input = -1;
  for (std::size_t at = 0; at < pipeline.size(); ++at) {
    int pipe_fds[2] = {-1, -1};
    const bool last = at + 1 == pipeline.size();
    if (!last && pipe2(pipe_fds, O_CLOEXEC) != 0) throw platform::Failure("Out of memory");
    const pid_t child = ForkChild();
    if (child == 0) {
      if (input >= 0) dup2(input, STDIN_FILENO);
      if (!last) dup2(pipe_fds[1], STDOUT_FILENO);
      int status = 1;
      try {
        status = RunCommandLine(directories, pipeline[at], true);
      } catch (const platform::Failure& failure) {
        Say(failure.Message());
      }
      std::fflush(stdout);
      std::_Exit(status);
    }
    if (input >= 0) close(input);
    if (!last) close(pipe_fds[1]);
    input = pipe_fds[0];
    if (child > 0) children.push_back(child);
  }
  int status = 1;
  for (const pid_t child : children) status = AwaitChild(child);
  return status;
}

}  // namespace

int RunLine(platform::DosDirectories& directories, const std::vector<CommandLine>& pipeline) {
  if (pipeline.size() == 1) return RunCommandLine(directories, pipeline.front(), true);
  return RunPipeline(directories, pipeline);
}

}  // namespace pw::interpreter
