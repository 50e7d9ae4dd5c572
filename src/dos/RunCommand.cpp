#include <cerrno>
#include <filesystem>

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

// COMSPEC naming this very program would start a copy of it that, starting
// up, runs its own COMSPEC, and so on until the system runs out of
// processes: it is refused.
std::filesystem::path Interpreter(const platform::Dos& dos) {
  const std::optional<std::string> comspec = dos.GetEnv("COMSPEC");
  if (!comspec || comspec->empty()) return BundledInterpreter();
  const platform::DosPathParts parts = platform::SplitDosPath(*comspec);
  if (parts.drive != 0 && !dos.directories().Drives().Root(parts.drive)) {
    throw platform::Failure("Illegal function call");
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

// Starts the child in the current directory and waits for it; it fails as
// DOS fails to start a program.
void StartAndWait(Program& program, platform::ChildSpec& child) {
  child.directory = StartingDirectory(program.pc.dos.directories());
  try {
    program.pc.children.Run(child);  // the child's exit status is its own business
  } catch (const platform::StartError& error) {
    const bool short_of_memory = error.error == ENOMEM || error.error == EAGAIN;
    throw platform::Failure(short_of_memory ? "Out of memory" : "Illegal function call");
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
  StartAndWait(program, interpreter);
  state.TakeBack(dos.directories());
}

void RunHostProgram(Program& program, const std::filesystem::path& host_program) {
  platform::ChildSpec child{host_program, {}, {}, program.pc.dos.env()};
  StartAndWait(program, child);
}

}  // namespace pw
