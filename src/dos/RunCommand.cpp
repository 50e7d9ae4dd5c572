#include <cerrno>
#include <filesystem>

#include "dos/DosCommands.h"
#include "platform/CodePage437.h"
#include "platform/Companions.h"
#include "platform/Failure.h"

namespace pw {
namespace {

// The longest line a command tail holds after "/C ".
constexpr std::size_t kLongestCommandLine = 124;

// The bundled interpreter installed with the program, as DOS names its own
// command interpreter when nothing else is set. Not found, the path stays
// empty and the start fails; a bare name would be looked for in the child's
// directory.
std::filesystem::path BundledInterpreter() {
  return platform::CompanionProgram("pwcmd").value_or(std::filesystem::path());
}

std::filesystem::path Interpreter(const platform::Dos& dos) {
  const std::optional<std::string> comspec = dos.GetEnv("COMSPEC");
  if (!comspec) return BundledInterpreter();
  const platform::DosPathParts parts = platform::SplitDosPath(*comspec);
  if (parts.drive != 0 && !dos.directories().Drives().Root(parts.drive)) {
    throw platform::Failure("Illegal function call");
  }
  return dos.HostPath(*comspec);
}

}  // namespace

void RunCommand(Program& program, const std::string& command_line) {
  platform::Platform& pc = program.pc;
  if (command_line.size() > kLongestCommandLine) throw platform::Failure("Illegal function call");

  platform::ChildSpec interpreter;
  interpreter.program = Interpreter(pc.dos);
  if (!command_line.empty()) interpreter.args = {"/C", platform::Cp437ToUtf8(command_line)};
  interpreter.directory = pc.dos.directories().CurrentHostDirectory();
  interpreter.environment = pc.dos.env();
  try {
    pc.children.Run(interpreter);  // the interpreter's exit status is its own business
  } catch (const platform::StartError& error) {
    const bool short_of_memory = error.error == ENOMEM || error.error == EAGAIN;
    throw platform::Failure(short_of_memory ? "Out of memory" : "Illegal function call");
  }
}

}  // namespace pw
