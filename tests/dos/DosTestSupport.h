#pragma once
// Pieces the DOS command tests share: files, drive mappings and a child
// runner that records what it is asked to start.

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProgram.h"
#include "platform/Failure.h"
#include "platform/Platform.h"
#include "support/TestMachine.h"

namespace pw::test {

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text,
                      bool executable = false) {
  std::ofstream(file, std::ios::binary) << text;
  if (executable) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
  }
}

// A screen row's text without its trailing blanks.
inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The message of the failure a routine raised; empty when it raised none.
inline std::string FailureOf(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const platform::Failure& failure) {
    return failure.Message();
  }
  return "";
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
