/*
 * Prepares what a settings test runs in: an environment that maps drive D:, and a guard that
 * lowers the process's file-size limit while it lives and then restores both limit and signal
 * handling.
 */
#include "settings/SettingsMachine.h"

namespace pw::settings_test {

platform::Environment SettingsEnvironment(const std::filesystem::path& drive_d,
                                          const Variables& variables) {
  platform::Environment environment = test::TestEnvironment();
  environment.Set("PWDRIVE_D", drive_d.string());
  for (const auto& [name, value] : variables) environment.Set(name, value);
  return environment;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  // Beyond the limit a write fails with EFBIG instead of raising SIGXFSZ.
  saved_signal_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved_;
  // Only the soft limit is lowered; the hard limit stays, so the destructor may raise it again.
  limited.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, saved_signal_);
}

}  // namespace pw::settings_test
