// The program in the terminal emulators users run it in, each on an X
// server of its own and with the TERM it sets itself. From the window's
// pixels: the PC's colours on the first screen, a click on Display
// directory that runs one listing, and the fifteen foreground samples of
// Set screen colors, each in its own colour. The screenshots are kept in
// the build tree, tests/emulators/screens/.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "emulators/Commands.h"
#include "emulators/Expectations.h"
#include "emulators/XDisplay.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;

struct Emulator {
  const char* name;
  const char* program;
  const char* package;  // the Debian package
  const char* term;     // the TERM it sets
  // Options for a window of 80x25 cells, in a font that has the lines and
  // the shades, and the option before the command, if it needs one.
  std::vector<std::string> options;
};

void PrintTo(const Emulator& emulator, std::ostream* out) { *out << emulator.name; }

const Emulator kEmulators[] = {
    {"xterm",
     "xterm",
     "xterm",
     "xterm",
     {"-geometry", "80x25", "-fa", "DejaVu Sans Mono", "-fs", "10", "-e"}},
    // A VTE terminal, as GNOME's and Xfce's are.
    {"vte", "sakura", "sakura", "xterm-256color", {"-c", "80", "-r", "25", "-e"}},
    {"st",
     "stterm",
     "stterm",
     "st-256color",
     {"-g", "80x25", "-f", "DejaVu Sans Mono:size=10", "-e"}},
    {"urxvt",
     "urxvt",
     "rxvt-unicode",
     "rxvt-unicode-256color",
     {"-geometry", "80x25", "+sb", "-fn", "xft:DejaVu Sans Mono:size=10", "-e"}},
    {"kitty",
     "kitty",
     "kitty",
     "xterm-kitty",
     {"-o", "initial_window_width=80c", "-o", "initial_window_height=25c", "-o",
      "remember_window_size=no"}},
    {"mlterm", "mlterm", "mlterm", "mlterm", {"-g", "80x25", "--sbmod=none", "-e"}},
    {"alacritty",
     "alacritty",
     "alacritty",
     "alacritty",
     {"-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25", "-e"}},
};

// Waits on the window's pixels: each look takes a screenshot, and the
// terminals have started on a busy machine when some take seconds.
bool Eventually(const std::function<bool()>& condition) { return WaitFor(condition, 15s, 100ms); }

// Cells where the mouse pointer was or is: the only ones that may differ
// between two drawings of the first screen.
bool PointerCell(int row, int col) {
  return (row == kPointerRow && col == kPointerCol) || (row == kListingRow && col == kListingCol);
}

// The cells (1-based "row,column") that differ between two screenshots,
// those of the pointer left out where asked.
std::vector<std::string> CellsChanged(const TerminalPixels& before, const TerminalPixels& now,
                                      bool pointer) {
  std::vector<std::string> changed;
  for (int row = 0; row < platform::Screen::kRows; ++row) {
    for (int col = 0; col < platform::Screen::kCols; ++col) {
      if ((pointer || !PointerCell(row, col)) && !before.SameCell(now, row, col))
        changed.push_back(std::to_string(row + 1) + "," + std::to_string(col + 1));
    }
  }
  return changed;
}

std::string Listed(const std::vector<std::string>& cells) {
  std::string listed = std::to_string(cells.size()) + " cells";
  for (std::size_t at = 0; at < cells.size() && at < 8; ++at) listed += " " + cells[at];
  return listed;
}

// The program started by the terminal, ended with the test; the terminal
// would hang it up, but only once it is gone itself.
class EndsProgram {
 public:
  explicit EndsProgram(const ProgramDir& dir) : dir_(dir) {}
  ~EndsProgram() {
    const pid_t pid = dir_.ProgramPid();
    if (pid > 0 && Lives(pid)) ::kill(pid, SIGTERM);
  }

 private:
  const ProgramDir& dir_;
};

class EmulatorTest : public ::testing::TestWithParam<Emulator> {};

TEST_P(EmulatorTest, ShowsThePcColorsAndRunsOneListingAClick) {
  const Emulator& emulator = GetParam();
  if (const auto missing = XServer::MissingTool()) GTEST_SKIP() << *missing;
  const std::filesystem::path program = FindOnPath(emulator.program);
  if (program.empty()) {
    GTEST_SKIP() << emulator.program << " is not installed (Debian package " << emulator.package
                 << ")";
  }
  ProgramDir dir;
  const std::vector<ExpectedCell> first = FirstScreen(dir.path());
  const std::vector<ExpectedCell> samples = ForegroundSamples(dir.path());
  ASSERT_EQ(samples.size(), 15u);

  const XServer x;
  ASSERT_FALSE(x.display().empty()) << x.error();
  // A home of its own, so that nothing the user set reaches the terminal.
  // Without a GPU, the OpenGL terminals draw with Mesa's software renderer.
  const TempDir home;
  const std::filesystem::path runtime = home.path() / "runtime";
  std::filesystem::create_directory(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  std::vector<std::string> environment = x.Environment();
  environment.insert(environment.end(),
                     {"HOME=" + home.path().string(), "XDG_RUNTIME_DIR=" + runtime.string(),
                      "LANG=C.UTF-8", "LIBGL_ALWAYS_SOFTWARE=1", "NO_AT_BRIDGE=1"});
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), emulator.options.begin(), emulator.options.end());
  argv.push_back(dir.start().string());
  const Started terminal(Launch{argv, environment, dir.path(), home.path() / "log", {}});
  const EndsProgram ends(dir);

  const unsigned long window = x.WaitForWindow();
  ASSERT_NE(window, 0u) << emulator.name << " showed no window:\n" << terminal.Log() << x.State();
  ASSERT_TRUE(WaitFor([&] { return dir.ProgramPid() > 0; }))
      << emulator.name << " did not start the program:\n"
      << terminal.Log();
  const std::string settings = dir.Terminal();
  EXPECT_EQ(settings.substr(0, settings.find(' ')), emulator.term);
  ASSERT_TRUE(WaitFor([&] { return dir.Size() == "25 80"; }))
      << emulator.name << " made a terminal of " << dir.Size() << " (rows, columns), not 25 80";
  const std::filesystem::path screens =
      std::filesystem::path(PW_BUILD_DIR) / "tests/emulators/screens";
  std::filesystem::create_directories(screens);
  const std::string seen_in = "TERM and COLORTERM: " + settings + "; the screenshot: ";

  // The first screen, every cell's background, the known cells' glyphs too.
  std::optional<TerminalPixels> menu;
  const auto first_screen = [&] {
    menu = x.Capture(window);
    if (!menu) return ::testing::AssertionFailure() << "no screenshot";
    return CellsShow(first, [&](const ExpectedCell& cell) {
      return PixelMismatch(*menu, cell, !cell.name.empty());
    });
  };
  const bool first_shown = Eventually([&] { return bool(first_screen()); });
  ASSERT_TRUE(menu) << "no screenshot of " << emulator.name;
  x.Save(*menu, screens / (std::string(emulator.name) + "-first.png"));
  EXPECT_TRUE(first_shown) << first_screen().message() << "\n"
                           << seen_in << (screens / emulator.name).string() << "-first.png";

  // A click on Display directory runs it once: the listing replaces the
  // menu, and a key brings the menu back as it was (the pointer where the
  // click was), with no second listing.
  const int commands = dir.Commands();
  const auto [x_listing, y_listing] = menu->Middle(kListingRow, kListingCol);
  ASSERT_TRUE(x.MovePointer(window, x_listing, y_listing, true));
  EXPECT_TRUE(WaitFor([&] { return dir.Commands() > commands; })) << "the click ran no command";
  std::vector<std::string> changed;
  std::optional<TerminalPixels> now;
  const auto changes = [&](bool pointer) {
    now = x.Capture(window);
    changed = now ? CellsChanged(*menu, *now, pointer) : std::vector<std::string>{};
    return changed.size();
  };
  const std::size_t half = platform::Screen::kRows * platform::Screen::kCols / 2;
  EXPECT_TRUE(Eventually([&] { return changes(true) >= half; }))
      << "the listing did not replace the menu: " << Listed(changed) << " changed";
  // The key for "Press Any Key" once the listing has ended: typed while it
  // runs, it would be the interpreter's.
  EXPECT_TRUE(WaitFor([&] { return dir.Ended() > commands; })) << "the listing did not end";
  ASSERT_TRUE(x.Type({"space"}));
  const bool menu_again = Eventually([&] { return changes(false) == 0; });
  if (!menu_again && now) x.Save(*now, screens / (std::string(emulator.name) + "-menu-again.png"));
  EXPECT_TRUE(menu_again) << "the menu did not come back after a key: " << Listed(changed)
                          << " differ; the screenshot: " << (screens / emulator.name).string()
                          << "-menu-again.png";
  EXPECT_EQ(dir.Commands(), commands + 1) << "one click, one listing";

  // Set screen colors: each foreground sample in its own colour.
  ASSERT_TRUE(x.Type({"s", "4"}));
  std::optional<TerminalPixels> colors;
  std::vector<Rgb> shown;
  const auto samples_shown = [&] {
    colors = x.Capture(window);
    if (!colors) return ::testing::AssertionFailure() << "no screenshot";
    shown.clear();
    for (const ExpectedCell& sample : samples)
      shown.push_back(MostCommon(colors->Cell(sample.row, sample.col)));
    const auto each = CellsShow(
        samples, [&](const ExpectedCell& cell) { return PixelMismatch(*colors, cell, true); });
    return each ? FifteenDistinct(shown) : each;
  };
  const bool samples_ok = Eventually([&] { return bool(samples_shown()); });
  ASSERT_TRUE(colors) << "no screenshot of " << emulator.name;
  x.Save(*colors, screens / (std::string(emulator.name) + "-colors.png"));
  EXPECT_TRUE(samples_ok) << samples_shown().message() << "\n"
                          << FifteenDistinct(shown).message() << "\n"
                          << seen_in << (screens / emulator.name).string() << "-colors.png";
}

INSTANTIATE_TEST_SUITE_P(Emulators, EmulatorTest, ::testing::ValuesIn(kEmulators),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw::test
