#include <filesystem>
#include <optional>

#include "dos/DosCommands.h"
#include "platform/host/Companions.h"
#include "platform/host/SharedDirectory.h"
#include "platform/runtime/Failure.h"

namespace pw {
namespace {

// Whether a DOS path names a program file that may be run (not one another
// user left in a shared directory); on a drive that is not there it names
// none.
bool NamesProgram(const platform::Dos& dos, const std::string& dos_path) {
  try {
    const std::filesystem::path host = dos.HostPath(dos_path);
    std::error_code ignored;
    return std::filesystem::is_regular_file(host, ignored) && platform::MayRunProgram(host);
  } catch (const platform::Failure&) {
    return false;
  }
}

}  // namespace

// The home directory's own viewer comes first; without one (or with one
// another user left in a shared directory), the viewer installed with the
// program, and without that the interpreter says why it starts none.
void ReadManual(Program& program) {
  ShellState& state = program.state;
  const std::string ManualPath = state.HomeDir + "PWMAN.COM";
  program.pc.screen.SetColors(state.ForeColor, state.BackColor);
  program.pc.screen.Clear();
  const std::optional<std::filesystem::path> installed =
      NamesProgram(program.pc.dos, ManualPath) ? std::nullopt
                                               : platform::CompanionProgram("PWMAN.COM");
  // The installed viewer is started by its host path, not through the
  // interpreter: no DOS path has to name it, whatever the install directory
  // is called.
  if (installed) {
    RunHostProgram(program, *installed);
  } else {
    RunCommand(program, InterpreterWord(ManualPath));
  }
  OpenOnFileMenu(state);
}

}  // namespace pw
