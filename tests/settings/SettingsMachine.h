#pragma once
// A headless program for the settings tests: started in a directory of its
// own (drive C:), with a second directory mapped as drive D:.

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "record/Program.h"
#include "support/TestMachine.h"

namespace pw::settings_test {

using Variables = std::map<std::string, std::string>;

// The test environment with PWDRIVE_D and the given variables.
platform::Environment SettingsEnvironment(const std::filesystem::path& drive_d,
                                          const Variables& variables);

struct SettingsMachine {
  explicit SettingsMachine(const Variables& variables = {}, bool mouse_driver = false)
      : t(mouse_driver, SettingsEnvironment(drive_d.path(), variables)) {}

  const std::filesystem::path& Home() const { return t.dir.path(); }
  const std::filesystem::path& DriveD() const { return drive_d.path(); }
  platform::Screen& screen() { return t.machine.screen(); }

  test::TempDir drive_d;
  test::TestMachine t;
  Program program{t.machine.platform()};
};

// While it lives, files may grow to at most this many bytes; writes beyond
// fail as on a full disk, for root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_signal_;
};

}  // namespace pw::settings_test
