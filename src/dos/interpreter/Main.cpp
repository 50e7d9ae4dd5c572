// pwcmd [/C line]: with /C it runs the line and ends; with no tail it starts
// the user's shell for interactive use, ended by its exit command.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/Failure.h"
#include "dos/interpreter/Interpreter.h"

int main(int argc, char** argv) {
  using namespace pw;
  const std::vector<std::string> tail(argv + 1, argv + argc);
  if (tail.empty()) interpreter::StartShell();

  // The switch may stand alone or have the line glued on ("/Cdir").
  const std::string& first = tail.front();
  if (first.size() < 2 || first[0] != '/' || (first[1] != 'C' && first[1] != 'c')) {
    interpreter::Say("Invalid switch - " + first);
    return 1;
  }
  std::string line = first.substr(2);
  for (auto arg = tail.begin() + 1; arg != tail.end(); ++arg) line += " " + *arg;

  try {
    std::error_code unknown;
    std::filesystem::path here = std::filesystem::current_path(unknown);
    if (unknown) here = "/";
    platform::DosDirectories directories(platform::DriveMap(platform::Environment::OfProcess()), here);
    return interpreter::RunLine(directories, interpreter::ParseCommandLine(line));
  } catch (const platform::Failure& failure) {
    interpreter::Say(failure.Message());
    return 1;
  }
}
