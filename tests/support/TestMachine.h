#pragma once
// A headless machine for one test, started in a temporary directory of its
// own that is removed afterwards.

#include <filesystem>
#include <string>

#include "platform/headless/HeadlessMachine.h"

namespace pw::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The DOS name ("C:\...") of a host path on the default drive C: = "/".
std::string DosPathOf(const std::filesystem::path& host);
// The built command interpreter as COMSPEC names it.
std::string InterpreterComspec();

// The environment of a test: the host's PATH and the built interpreter as
// COMSPEC, nothing else.
platform::Environment TestEnvironment();

struct TestMachine {
  explicit TestMachine(bool mouse_driver = false,
                       platform::Environment environment = TestEnvironment());

  TempDir dir;
  platform::headless::HeadlessMachine machine;
};

}  // namespace pw::test
