#include "dos/DosCommands.h"
#include "platform/doskernel/ColorFile.h"
#include "platform/doskernel/ConfigFile.h"
#include "settings/Settings.h"
#include "shell/Shell.h"
#include "ui/Mouse.h"

namespace pw {

// The steps run in this order, each leaving its results in the state:
//   1. arm the start-up trap: resume at the next statement, for step 2 only
//   2. LoadEnvironment: HomeDir, LineSetting, LengthSetting, HalfLength
//   3. LoadConfig: the configuration file, under its own handler
//   4. LoadColors: ForeColor and BackColor, under its own handler
//   5. FindStartDir: StartDir, CurrentDir and CurrentFullName, no trap
//   6. MouseReset: MouseFound, no trap
void StartUp(Program& program) {
  LoadEnvironment(program);
  // Both settings files are looked for in the home directory, most often in
  // vain: where their exact names are missing, one read of the directory
  // answers for both.
  platform::DosDirectories& directories = program.pc.dos.directories();
  directories.LookAhead(
      {std::string(platform::kConfigFileName), std::string(platform::kColorFileName)});
  LoadConfig(program);
  LoadColors(program);
  directories.StopLookingAhead();
  FindStartDir(program);
  MouseReset(program.pc, program.state.MouseFound);
}

}  // namespace pw
