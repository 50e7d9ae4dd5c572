/*
 * Works out what a terminal should show by running the program on a headless machine and reading
 * its screen, then reports where a caller's check finds otherwise. Cells count rows and columns
 * from 0, while the machine's screen and the messages count from 1. For runs in a real terminal,
 * ProgramDir writes two shell scripts that leave their traces in files, and its other methods read
 * those files back.
 */
#include "emulators/Expectations.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/runtime/CodePage437.h"
#include "shell/RunProgram.h"

namespace pw::test {
namespace {

struct PcColorEntry {
  Rgb value;
  const char* name;
};
// The index is the PC's colour number: 1 adds blue, 2 green, 4 red, and 8 brightens. Brown, number
// 6, departs from the pattern with its green at 0x55 instead of 0xAA.
constexpr std::array<PcColorEntry, 16> kPcColors = {{
    {{0x00, 0x00, 0x00}, "black"},
    {{0x00, 0x00, 0xAA}, "blue"},
    {{0x00, 0xAA, 0x00}, "green"},
    {{0x00, 0xAA, 0xAA}, "cyan"},
    {{0xAA, 0x00, 0x00}, "red"},
    {{0xAA, 0x00, 0xAA}, "magenta"},
    {{0xAA, 0x55, 0x00}, "brown"},
    {{0xAA, 0xAA, 0xAA}, "light grey"},
    {{0x55, 0x55, 0x55}, "dark grey"},
    {{0x55, 0x55, 0xFF}, "light blue"},
    {{0x55, 0xFF, 0x55}, "light green"},
    {{0x55, 0xFF, 0xFF}, "light cyan"},
    {{0xFF, 0x55, 0x55}, "light red"},
    {{0xFF, 0x55, 0xFF}, "light magenta"},
    {{0xFF, 0xFF, 0x55}, "yellow"},
    {{0xFF, 0xFF, 0xFF}, "white"},
}};

// The allowed difference in each channel. The table's channels are multiples of 0x55 (85), so no
// shown colour can be within 16 of two different entries.
constexpr int kTolerance = 16;

struct KnownCell {
  const char* name;
  int row, col;
};
// Positions count from 0 and must lie on the screen, because FirstScreen uses them as indexes
// without a check.
constexpr std::array<KnownCell, 6> kKnownCells = {{
    {"frame", 0, 0},
    {"menu bar", 1, 10},          // the P of P)rinter
    {"highlighted entry", 4, 5},  // the D of Display directory
    {"shade", 13, 60},
    {"mouse pointer", kPointerRow, kPointerCol},
    {"help line", 24, 24},  // the P of Perform
}};

constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kFullBlock = 0xDB;

// Code 0 counts as a blank like the space, since the PC's character set draws nothing for either.
Glyph GlyphOf(std::uint8_t code) {
  if (code == ' ' || code == 0) return Glyph::kBlank;
  if (code == kLightShade) return Glyph::kShade;
  if (code == kFullBlock) return Glyph::kBlock;
  return Glyph::kText;
}

// The low four bits of the attribute are the foreground and the next three the background; the top
// bit is left out. 0x1E gives 14 on 1, yellow on blue.
ExpectedCell CellOf(const platform::Screen& screen, int row, int col) {
  const platform::Cell cell = screen.Visible(row + 1, col + 1);
  return {
      row, col, GlyphOf(cell.ch), platform::GlyphUtf8(cell.ch), cell.attr & 15, cell.attr >> 4 & 7,
      {}};
}

// The program run headless in dir with the mouse driver, the pointer where
// it starts, and keys, until it waits for more.
std::unique_ptr<platform::headless::HeadlessMachine> RunHeadless(const std::filesystem::path& dir,
                                                                 std::string_view keys) {
  platform::headless::HeadlessConfig config;
  config.environment = TestEnvironment();
  config.start_dir = dir;
  config.mouse_driver = true;
  auto machine = std::make_unique<platform::headless::HeadlessMachine>(config);
  machine->Mouse(kPointerCol, kPointerRow, 0).Mouse(kPointerCol, kPointerRow, 0).Type(keys);
  platform::headless::RunHeadless([&] { return RunProgram(machine->platform()); });
  return machine;
}

// Makes one word for the shell. A single quote cannot stand inside single quotes, so each one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The stream is a temporary, so the file is complete and closed before it is made executable; a
// script still open for writing could fail to start.
void WriteScript(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file) << "#!/bin/sh\n" << text;
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

}  // namespace

Rgb PcColor(int color) { return kPcColors[color & 15].value; }
std::string ColorName(int color) { return kPcColors[color & 15].name; }

std::string Hex(Rgb value) {
  // Room for the #, six digits and the closing null; the masks below hold each channel to two
  // digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", value.red & 255, value.green & 255,
                value.blue & 255);
  return text;
}

// The limits are included: a wanted 0xAA (170) accepts 154 to 186 in that channel.
bool Near(Rgb shown, Rgb wanted) {
  return std::abs(shown.red - wanted.red) <= kTolerance &&
         std::abs(shown.green - wanted.green) <= kTolerance &&
         std::abs(shown.blue - wanted.blue) <= kTolerance;
}

std::string Describe(const ExpectedCell& cell) {
  return (cell.name.empty() ? "cell" : cell.name) + " (row " + std::to_string(cell.row + 1) +
         ", column " + std::to_string(cell.col + 1) + ", \"" + cell.text + "\", " +
         ColorName(cell.foreground) + " on " + ColorName(cell.background) + ")";
}

// The cells are stored row by row, which is what lets the names be placed at row * kCols + col
// afterwards.
std::vector<ExpectedCell> FirstScreen(const std::filesystem::path& dir) {
  const auto machine = RunHeadless(dir, "");
  std::vector<ExpectedCell> cells;
  for (int row = 0; row < platform::Screen::kRows; ++row) {
    for (int col = 0; col < platform::Screen::kCols; ++col)
      cells.push_back(CellOf(machine->screen(), row, col));
  }
  for (const KnownCell& known : kKnownCells)
    cells[known.row * platform::Screen::kCols + known.col].name = known.name;
  return cells;
}

// Takes each horizontal run of full blocks on the colour screen as one sample, reading from the
// top left and stopping at 15. A screen with fewer runs gives fewer samples, which FifteenDistinct
// then reports.
std::vector<ExpectedCell> ForegroundSamples(const std::filesystem::path& dir) {
  const auto machine = RunHeadless(dir, "s4");
  const platform::Screen& screen = machine->screen();
  std::vector<ExpectedCell> samples;
  for (int row = 0; row < platform::Screen::kRows && samples.size() < 15; ++row) {
    for (int col = 0; col < platform::Screen::kCols && samples.size() < 15; ++col) {
      if (screen.CharAt(row + 1, col + 1) != kFullBlock) continue;
      int end = col;
      while (end < platform::Screen::kCols && screen.CharAt(row + 1, end + 1) == kFullBlock) ++end;
      // The middle cell stands for the run, away from its edges: a run over columns 10 to 14 has
      // end 15, and (10 + 15 - 1) / 2 gives 12.
      samples.push_back(CellOf(screen, row, (col + end - 1) / 2));
      samples.back().name = "sample " + std::to_string(samples.size());
      // The loop's own step then passes over the cell at end, which is already known not to be a
      // full block.
      col = end;
    }
  }
  return samples;
}

::testing::AssertionResult CellsShow(const std::vector<ExpectedCell>& cells,
                                     const std::function<std::string(const ExpectedCell&)>& check) {
  // An empty answer from check means the cell is as expected. Named cells are kept apart so that
  // they come first and are the last to be lost when the list is cut at twelve.
  std::vector<std::string> known, others;
  for (const ExpectedCell& cell : cells) {
    const std::string shown = check(cell);
    if (!shown.empty())
      (cell.name.empty() ? others : known).push_back(Describe(cell) + ": " + shown);
  }
  if (known.empty() && others.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << known.size() + others.size() << " cells not as expected:";
  known.insert(known.end(), others.begin(), others.end());
  constexpr std::size_t kListed = 12;
  for (std::size_t at = 0; at < known.size() && at < kListed; ++at) failure << "\n  " << known[at];
  if (known.size() > kListed) failure << "\n  and " << known.size() - kListed << " more";
  return failure;
}

::testing::AssertionResult FifteenDistinct(const std::vector<Rgb>& shown) {
  // Each colour is compared with those kept so far and kept only if near none of them. Both counts
  // must be 15, so a sixteenth sample fails even when it repeats a colour.
  std::vector<Rgb> distinct;
  for (const Rgb& color : shown) {
    bool seen = false;
    for (const Rgb& other : distinct) seen = seen || Near(color, other);
    if (!seen) distinct.push_back(color);
  }
  if (distinct.size() == 15 && shown.size() == 15) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "the " << shown.size() << " samples show " << distinct.size() << " colours:";
  for (const Rgb& color : shown) failure << " " << Hex(color);
  return failure;
}

ProgramDir::ProgramDir() {
  std::ofstream(dir_.path() / "COLOR.DAT", std::ios::binary) << " 14 \r\n 1 \r\n";
  std::ofstream(dir_.path() / "alpha.txt") << "a";
  const auto own = [&](const char* name) { return Quoted((own_.path() / name).string()); };
  // Stands in as the command interpreter: it notes its arguments before running pwcmd and the exit
  // status afterwards, then passes that status on. While a command runs, Commands() is therefore
  // one ahead of Ended().
  WriteScript(own_.path() / "comspec",
              "echo \"$*\" >> " + own("commands") + "\n" +       //
                  Quoted(PW_BUILD_DIR "/pwcmd") + " \"$@\"\n" +  //
                  "status=$?\n" +                                //
                  "echo $status >> " + own("ended") + "\n" +     //
                  "exit $status\n");
  // The process id is written last, and whole: once it is there, so is the rest.
  WriteScript(own_.path() / "start",
              "printf '%s %s\\n' \"$TERM\" \"$COLORTERM\" > " + own("terminal") + "\n" +  //
                  "echo $$ > " + own("pid.new") + "\n" +                                  //
                  "mv " + own("pid.new") + " " + own("pid") + "\n" +                      //
                  "exec env COMSPEC=" + Quoted(DosPathOf(own_.path() / "comspec")) +
                  " LANG=C.UTF-8 " + Quoted(PW_PROGRAM) + "\n");
}

// A file not written yet cannot be opened and counts as 0 lines, so this can be asked before the
// first command.
int ProgramDir::Lines(const char* name) const {
  std::ifstream file(own_.path() / name);
  int count = 0;
  for (std::string line; std::getline(file, line);) ++count;
  return count;
}

int ProgramDir::Commands() const { return Lines("commands"); }
int ProgramDir::Ended() const { return Lines("ended"); }

std::string ProgramDir::Read(const char* name) const {
  std::ifstream file(own_.path() / name);
  std::string text;
  std::getline(file, text);
  return text;
}

std::string ProgramDir::Terminal() const { return Read("terminal"); }

// The size as the program's own terminal has it, rows first, as in "25 80". Empty when the program
// has not started, its standard input cannot be opened, or that is no terminal.
std::string ProgramDir::Size() const {
  const pid_t pid = ProgramPid();
  if (pid == 0) return {};
  // Opens the program's standard input through /proc. O_NOCTTY keeps the terminal from becoming
  // this process's controlling one.
  const int terminal =
      ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  winsize size{};
  const bool told = terminal >= 0 && ::ioctl(terminal, TIOCGWINSZ, &size) == 0;
  if (terminal >= 0) ::close(terminal);
  return told ? std::to_string(size.ws_row) + " " + std::to_string(size.ws_col) : "";
}

// The start script writes its own process id and then replaces itself by exec, so the number
// remains that of the program. 0 means the file is not there yet.
pid_t ProgramDir::ProgramPid() const {
  const std::string pid = Read("pid");
  return pid.empty() ? 0 : static_cast<pid_t>(std::atoi(pid.c_str()));
}

}  // namespace pw::test
