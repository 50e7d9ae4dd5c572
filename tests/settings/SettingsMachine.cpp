#include "settings/SettingsMachine.h"

#include <fstream>
#include <iterator>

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
  limited.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  signal(SIGXFSZ, saved_signal_);
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pw::settings_test
