#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "dos/DosCommands.h"
#include "platform/doskernel/DosStateHandOver.h"
#include "platform/host/Companions.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/Failure.h"

namespace pw {
namespace {

// The bundled interpreter installed with the program, as DOS names its own
// command interpreter when nothing else is set. Not found, the path stays
// empty and the start fails; a bare name would be looked for in the child's
// directory.
std::filesystem::path BundledInterpreter() {
  return platform::CompanionProgram("pwcmd").value_or(std::filesystem::path());
}

// The interpreter as the user knows it, in UTF-8: COMSPEC and the host path
// it names where that reads otherwise, or the bundled one.
std::string InterpreterName(const std::optional<std::string>& comspec,
                            const std::filesystem::path& host) {
  if (!comspec || comspec->empty()) {
    return "the bundled command interpreter " + (host.empty() ? "pwcmd" : host.string());
  }
  const std::string value = platform::Cp437ToUtf8(*comspec);
  if (host.empty() || value == host.string()) return "COMSPEC " + value;
  return "COMSPEC " + value + " (" + host.string() + ")";
}

// Shells end so when they cannot run what they were given: an interpreter
// that ends so did nothing.
constexpr int kCannotRun = 126, kNotFound = 127;

// COMSPEC naming this very program would start a copy of it that, starting
// up, runs its own COMSPEC, and so on until the system runs out of
// processes: it is refused.
std::filesystem::path Interpreter(const platform::Dos& dos) {
  const std::optional<std::string> comspec = dos.GetEnv("COMSPEC");
  if (!comspec || comspec->empty()) return BundledInterpreter();
  const platform::DosPathParts parts = platform::SplitDosPath(*comspec);
  if (parts.drive != 0 && !dos.directories().Drives().Root(parts.drive)) {
    platform::Failure no_drive("Illegal function call");
    no_drive.SetDetail(InterpreterName(comspec, {}) + " could not be started: there is no drive " +
                       parts.drive + ":");
    throw no_drive;
  }
  std::filesystem::path interpreter = dos.HostPath(*comspec);
  if (platform::IsThisProgram(interpreter)) throw platform::Failure(kComspecIsThisProgram);
  return interpreter;
}

// The child starts in the current directory; one that has gone away leaves
// it in the drive's root, or the host's, and the interpreter, which knows
// the current directories, says what it finds.
std::filesystem::path StartingDirectory(const platform::DosDirectories& directories) {
  std::error_code unknown;
  try {
    std::filesystem::path current = directories.CurrentHostDirectory();
    if (std::filesystem::is_directory(current, unknown)) return current;
  } catch (const platform::Failure&) {
  }
  const auto root = directories.Drives().Root(directories.CurrentDrive());
  return root && std::filesystem::is_directory(*root, unknown) ? *root : "/";
}

// Starts the child in the current directory and waits for it: its exit
// status. It fails as DOS fails to start a program, with the host's reason
// in the failure's detail under the child's name.
int StartAndWait(Program& program, platform::ChildSpec& child, const std::string& name) {
  child.directory = StartingDirectory(program.pc.dos.directories());
  try {
    return program.pc.children.Run(child);
  } catch (const platform::StartError& error) {
    const bool short_of_memory = error.error == ENOMEM || error.error == EAGAIN;
    platform::Failure failure(short_of_memory ? "Out of memory" : "Illegal function call");
    failure.SetDetail(name + " could not be started: " + error.what());
    throw failure;
  }
}

}  // namespace

void RunCommand(Program& program, const std::string& command_line) {
  platform::Dos& dos = program.pc.dos;
  platform::ChildSpec interpreter;
  interpreter.program = Interpreter(dos);
  if (!command_line.empty()) interpreter.args = {"/C", platform::Cp437ToUtf8(command_line)};
  interpreter.environment = dos.env();
  const platform::DosStateLoan state(dos.directories());
  state.Announce(interpreter.environment);
  interpreter.passed_fd = state.fd();
  const std::string name = InterpreterName(dos.GetEnv("COMSPEC"), interpreter.program);
  // What the interpreter did is its own business, unless it did nothing.
  const int status = StartAndWait(program, interpreter, name);
  state.TakeBack(dos.directories());
  program.state.InterpreterTrouble.clear();
  if (status == kCannotRun || status == kNotFound) {
    program.state.InterpreterTrouble =
        name + " could not be started: it ended with status " + std::to_string(status) +
        (status == kNotFound ? " (command not found)" : " (command not executable)");
  }
}

void RunHostProgram(Program& program, const std::filesystem::path& host_program) {
  platform::ChildSpec child{host_program, {}, {}, program.pc.dos.env()};
  StartAndWait(program, child, host_program.string());
}

}  // namespace pw
