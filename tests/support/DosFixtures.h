#pragma once
// Pieces the DOS command tests share: drive mappings, screen rows as text and
// a child runner that records what it is asked to start.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/ScreenDump.h"
#include "platform/host/ChildProcesses.h"
#include "platform/machine/Platform.h"
#include "support/TestMachine.h"

namespace pw::test {

// A screen row's text without its trailing blanks.
inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The screen's rows as text (UTF-8 glyphs), one line each, whatever their
// colours.
inline std::string ScreenText(const platform::Screen& screen) {
  std::string text;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    text += Trimmed(platform::headless::RowText(screen, row)) + "\n";
  }
  return text;
}

// The test environment with drive C: on a directory of the test and E: on
// the host root, where the interpreter is found.
inline platform::Environment DrivesEnvironment(const std::filesystem::path& drive_c) {
  platform::Environment environment = TestEnvironment();
  environment.Set("PWDRIVE_C", drive_c.string());
  environment.Set("PWDRIVE_E", "/");
  environment.Set("COMSPEC", "E:" + InterpreterComspec().substr(2));
  return environment;
}

// Starts nothing: keeps each child it is asked for, and when told, fails to
// start it with that errno value.
class RecordingChildren : public platform::ChildRunner {
 public:
  int Run(const platform::ChildSpec& child) override {
    started.push_back(child);
    if (start_error) throw platform::StartError(*start_error);
    return 0;
  }
  std::vector<platform::ChildSpec> started;
  std::optional<int> start_error;
};

// The machine's platform with its children given to another runner.
inline platform::Platform WithChildren(platform::Platform& pc, platform::ChildRunner& children) {
  return {pc.screen, pc.keyboard, pc.sound, pc.dos, pc.printer, children, pc.mouse_driver};
}

}  // namespace pw::test
