/*
 * Sets up the surroundings of a headless test: a fresh directory, an environment with few entries
 * and DOS names for host paths. TestMachine puts them together into the configuration its machine
 * starts from.
 */
#include "support/TestMachine.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace pw::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter the directories
  // within one process. What an earlier process with the same id left there is removed first.
  path_ = std::filesystem::temp_directory_path() /
          ("paperwren-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string DosPathOf(const std::filesystem::path& host) {
  std::string name = "C:" + std::filesystem::absolute(host).lexically_normal().string();
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  // "/tmp/a/" becomes "C:\tmp\a", but the root stays "C:\" because of the length check.
  if (name.size() > 3 && name.back() == '\\') name.pop_back();
  return name;
}

std::string InterpreterComspec() {
  return DosPathOf(std::filesystem::path(PW_BUILD_DIR) / "pwcmd");
}

platform::Environment TestEnvironment() {
  platform::Environment environment;
  if (const char* path = std::getenv("PATH")) environment.Set("PATH", path);
  environment.Set("COMSPEC", InterpreterComspec());
  return environment;
}

namespace {

platform::headless::HeadlessConfig ConfigFor(const std::filesystem::path& start_dir,
                                             bool mouse_driver, platform::Environment environment) {
  platform::headless::HeadlessConfig config;
  config.environment = std::move(environment);
  config.start_dir = start_dir;
  config.mouse_driver = mouse_driver;
  return config;
}

}  // namespace

// dir is declared before machine, so the directory exists when the machine starts and is removed
// only after the machine is gone.
TestMachine::TestMachine(bool mouse_driver, platform::Environment environment)
    : machine(ConfigFor(dir.path(), mouse_driver, std::move(environment))) {}

}  // namespace pw::test
