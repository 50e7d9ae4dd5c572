// The program in xterm.js, VS Code's terminal, run headless under node as
// VS Code runs it: on a pseudo-terminal of 80x25, with the TERM and
// COLORTERM VS Code sets, the terminal's answers and mouse reports sent
// back the way its front end sends them. From the terminal's cells: the
// first screen cell for cell in the PC's colours, a click on Display
// directory that runs one listing, and the fifteen foreground samples of
// Set screen colors, each in its own colour.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "emulators/Commands.h"
#include "emulators/Expectations.h"
#include "platform/runtime/CodePage437.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;

// A colour as xterm.js keeps it: its default, an entry of its table, or a
// value. Entries 16-255 are the same in every xterm-like terminal; the
// first sixteen are the terminal's own, whatever the user made them.
struct CellColor {
  std::string word;  // "d", "pN" or "#rrggbb"
  std::optional<Rgb> Value() const {
    if (word.starts_with("#")) {
      const long value = std::strtol(word.c_str() + 1, nullptr, 16);
      return Rgb{static_cast<int>(value >> 16 & 255), static_cast<int>(value >> 8 & 255),
                 static_cast<int>(value & 255)};
    }
    if (!word.starts_with("p")) return std::nullopt;
    const int entry = std::atoi(word.c_str() + 1);
    if (entry >= 232)
      return Rgb{8 + 10 * (entry - 232), 8 + 10 * (entry - 232), 8 + 10 * (entry - 232)};
    if (entry < 16) return std::nullopt;
    static constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
    const int cube = entry - 16;
    return Rgb{kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
  }
  std::string Describe() const {
    if (word == "d") return "the terminal's default";
    if (!Value()) return "entry " + word.substr(1) + " of the terminal's own sixteen";
    return Hex(*Value());
  }
};

struct JsCell {
  std::string text;
  CellColor foreground, background;
};
using JsScreen = std::vector<std::vector<JsCell>>;

// What the cell shows where it differs from the expected one: its glyph,
// its background, the foreground of a glyph that is not blank.
std::string JsMismatch(const JsScreen& screen, const ExpectedCell& cell) {
  const JsCell& shown = screen[cell.row][cell.col];
  if (cell.glyph == Glyph::kBlank ? shown.text != " " && !shown.text.empty()
                                  : shown.text != cell.text) {
    return "\"" + shown.text + "\"";
  }
  const auto differs = [](const CellColor& color, int wanted) {
    return !color.Value() || !Near(*color.Value(), PcColor(wanted));
  };
  if (differs(shown.background, cell.background))
    return "background " + shown.background.Describe();
  if (cell.glyph != Glyph::kBlank && differs(shown.foreground, cell.foreground))
    return "foreground " + shown.foreground.Describe();
  return {};
}

// node running terminal.js, which holds the pseudo-terminal's master.
class XtermJs {
 public:
  XtermJs(const std::filesystem::path& node, int master, const std::filesystem::path& log) {
    int to[2], from[2];
    if (::pipe2(to, O_CLOEXEC) != 0 || ::pipe2(from, O_CLOEXEC) != 0) return;
    node_ = std::make_unique<Started>(Launch{{node.string(), "terminal.js"},
                                             {PathSetting()},
                                             PW_XTERMJS_DIR,
                                             log,
                                             {{0, to[0]}, {1, from[1]}, {3, master}}});
    ::close(to[0]);
    ::close(from[1]);
    commands_ = to[1];
    answers_ = from[0];
  }
  ~XtermJs() {
    ::close(commands_);
    ::close(answers_);
  }
  XtermJs(const XtermJs&) = delete;
  XtermJs& operator=(const XtermJs&) = delete;

  // The answer's lines, without the "end"; empty when none came in time.
  std::vector<std::string> Ask(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      return {};
    const auto until = std::chrono::steady_clock::now() + 5s;
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < until) {
      const std::size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        std::string answer = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (answer == "end") return lines;
        lines.push_back(std::move(answer));
        continue;
      }
      pollfd ready{answers_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char chunk[65536];
      const ssize_t count = ::read(answers_, chunk, sizeof chunk);
      if (count <= 0) return {};
      pending_.append(chunk, static_cast<std::size_t>(count));
    }
    return {};
  }

  JsScreen Cells() {
    JsScreen screen;
    const std::vector<std::string> lines = Ask("cells");
    for (std::size_t at = 0; at + 1 < lines.size(); at += 2) {
      if (!lines[at].starts_with("text ") || !lines[at + 1].starts_with("colors ")) return {};
      std::vector<JsCell> row;
      std::string_view text = std::string_view(lines[at]).substr(5);
      while (const auto glyph = platform::NextUtf8(text)) {
        row.push_back({std::string(text.substr(0, glyph->length)), {}, {}});
        text.remove_prefix(glyph->length);
      }
      std::istringstream words(lines[at + 1].substr(7));
      for (JsCell& cell : row) {
        std::string word;
        words >> word;
        const std::size_t comma = word.find(',');
        cell.foreground.word = word.substr(0, comma);
        cell.background.word = word.substr(comma + 1, word.find(',', comma + 1) - comma - 1);
        if (word.ends_with(",i")) std::swap(cell.foreground, cell.background);
      }
      if (row.size() != platform::Screen::kCols) return {};
      screen.push_back(std::move(row));
    }
    if (screen.size() != platform::Screen::kRows) return {};
    return screen;
  }

  bool Shows(std::string_view text) {
    for (const auto& row : Cells()) {
      std::string line;
      for (const JsCell& cell : row) line += cell.text;
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<Started> node_;
  int commands_ = -1, answers_ = -1;
  std::string pending_;
};

::testing::AssertionResult ScreenShows(XtermJs& terminal, const std::vector<ExpectedCell>& cells) {
  const JsScreen screen = terminal.Cells();
  if (screen.empty()) return ::testing::AssertionFailure() << "xterm.js told no cells";
  return CellsShow(cells, [&](const ExpectedCell& cell) { return JsMismatch(screen, cell); });
}

TEST(XtermJsTest, ShowsThePcColorsAndRunsOneListingAClick) {
  const std::filesystem::path node = FindOnPath("node");
  if (node.empty()) GTEST_SKIP() << "node is not installed (Debian package nodejs)";
  if (!std::filesystem::exists(PW_XTERMJS_DIR "/node_modules/@xterm/headless/package.json"))
    GTEST_SKIP() << "xterm.js is not installed in " PW_XTERMJS_DIR " (the test XtermJsInstall)";
  ProgramDir dir;
  std::vector<ExpectedCell> first = FirstScreen(dir.path());
  const std::vector<ExpectedCell> samples = ForegroundSamples(dir.path());
  ASSERT_EQ(samples.size(), 15u);

  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = platform::Screen::kRows;
  size.ws_col = platform::Screen::kCols;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  const TempDir home;
  Started program(Launch{{dir.start().string()},
                         {PathSetting(), "HOME=" + home.path().string(), "LANG=C.UTF-8",
                          "TERM=xterm-256color", "COLORTERM=truecolor", "TERM_PROGRAM=vscode"},
                         dir.path(),
                         {},
                         {},
                         slave});
  ::close(slave);
  XtermJs terminal(node, master, home.path() / "node.log");
  ::close(master);
  ASSERT_TRUE(WaitFor([&] { return dir.ProgramPid() > 0; })) << "the program did not start";

  EXPECT_TRUE(WaitFor([&] { return bool(ScreenShows(terminal, first)); }))
      << ScreenShows(terminal, first).message();

  // One click on Display directory, one listing; a key brings the menu
  // back with the pointer where the click was.
  const int commands = dir.Commands();
  terminal.Ask("click " + std::to_string(kListingCol) + " " + std::to_string(kListingRow));
  EXPECT_TRUE(WaitFor([&] { return terminal.Shows("Press Any Key"); }))
      << "the click ran no listing: " << dir.Commands() - commands << " commands";
  terminal.Ask("type  ");
  first.erase(std::remove_if(first.begin(), first.end(),
                             [](const ExpectedCell& cell) {
                               return (cell.row == kPointerRow && cell.col == kPointerCol) ||
                                      (cell.row == kListingRow && cell.col == kListingCol);
                             }),
              first.end());
  EXPECT_TRUE(WaitFor([&] { return bool(ScreenShows(terminal, first)); }))
      << "the menu did not come back after a key: " << ScreenShows(terminal, first).message();
  EXPECT_EQ(dir.Commands(), commands + 1) << "one click, one listing";

  // Set screen colors: each foreground sample in its own colour.
  terminal.Ask("type s4");
  const auto samples_shown = [&] {
    const JsScreen screen = terminal.Cells();
    if (screen.empty()) return ::testing::AssertionFailure() << "xterm.js told no cells";
    std::vector<Rgb> shown;
    for (const ExpectedCell& sample : samples) {
      const auto value = screen[sample.row][sample.col].foreground.Value();
      shown.push_back(value.value_or(Rgb{-1, -1, -1}));
    }
    const auto each =
        CellsShow(samples, [&](const ExpectedCell& cell) { return JsMismatch(screen, cell); });
    return each ? FifteenDistinct(shown) : each;
  };
  EXPECT_TRUE(WaitFor([&] { return bool(samples_shown()); })) << samples_shown().message();
}

}  // namespace
}  // namespace pw::test
