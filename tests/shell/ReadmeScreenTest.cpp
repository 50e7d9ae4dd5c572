// The README shows the program's first screen as text: it must be the
// screen the program draws, so that it never goes stale. On a difference
// the test prints the screen as the README should show it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessMachine.h"
#include "platform/headless/ScreenDump.h"
#include "shell/RunProgram.h"
#include "support/TestMachine.h"

namespace pw::test {
namespace {

constexpr std::string_view kMarker = "<!-- first-screen -->";

// The first screen as the README shows it: the program started in D:\DOCS,
// without a mouse driver, each row without its trailing blanks.
std::string FirstScreen() {
  TempDir root;
  std::filesystem::create_directory(root.path() / "DOCS");
  platform::headless::HeadlessConfig config;
  config.environment = TestEnvironment();
  config.environment.Set("PWDRIVE_D", root.path().string());
  config.start_dir = root.path() / "DOCS";
  platform::headless::HeadlessMachine machine(config);
  platform::headless::RunHeadless([&] { return RunProgram(machine.platform()); });
  std::string text;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::string line = platform::headless::RowText(machine.screen(), row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// The code block after the marker in the README.
std::string ReadmeScreen() {
  std::ifstream readme(std::filesystem::path(PW_SOURCE_DIR) / "README.md");
  std::ostringstream all;
  all << readme.rdbuf();
  const std::string text = all.str();
  const std::size_t marker = text.find(kMarker);
  if (marker == std::string::npos) return "no " + std::string(kMarker) + " in README.md";
  const std::size_t open = text.find("```text\n", marker);
  const std::size_t start = open + 8;
  const std::size_t close = text.find("```\n", start);
  if (open == std::string::npos || close == std::string::npos)
    return "no code block after the marker";
  return text.substr(start, close - start);
}

TEST(Readme, ShowsTheProgramsFirstScreen) {
  const std::string screen = FirstScreen();
  EXPECT_EQ(ReadmeScreen(), screen) << "The README's screen should read:\n"
                                    << kMarker << "\n```text\n"
                                    << screen << "```\n";
}

}  // namespace
}  // namespace pw::test
