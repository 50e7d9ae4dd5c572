#include <cctype>

#include "companions/pwcmd/Interpreter.h"
#include "platform/runtime/Failure.h"

namespace pw::interpreter {

// CD alone names the current directory, CD D: that of drive D, CD path
// changes to it.
int ChdirCommand(platform::DosDirectories& directories, const std::vector<std::string>& args) {
  Console console(false);
  if (args.size() > 1) throw platform::Failure("Too many parameters - " + args[1]);
  if (args.empty()) {
    console.Line(HostText(directories.CurrentFullName()));
    return 0;
  }
  const std::string& path = args.front();
  if (path.size() == 2 && path[1] == ':') {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (!directories.Drives().Root(drive)) throw platform::Failure("Invalid drive");
    console.Line(std::string(1, drive) + ":" + HostText(directories.CurrentDirectory(drive)));
    return 0;
  }
  try {
    directories.ChangeDirectory(DosText(path));
  } catch (const platform::Failure&) {
    // Whatever the system said, the interpreter's word for it is this one.
    throw platform::Failure("Invalid directory");
  }
  return 0;
}

}  // namespace pw::interpreter
