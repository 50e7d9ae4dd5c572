#pragma once
// What the program must show in any terminal: its first screen and the
// foreground samples of Setup, Set screen colors, as the headless machine
// draws them, in the PC's own colours; the directory it starts in, whose
// command interpreter counts the commands it runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestMachine.h"

namespace pw::test {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The PC's sixteen colours by number, and their names.
Rgb PcColor(int color);
std::string ColorName(int color);
std::string Hex(Rgb value);
// Whether a colour shown is the one wanted: each channel within 16, since
// a terminal of 256 colours shows the nearest entry of its table, up to 10
// off the PC's value.
bool Near(Rgb shown, Rgb wanted);

// What a cell holds, for the way its pixels show it.
enum class Glyph {
  kBlank,
  kText,   // a letter or a line: mostly the background, some pixels the foreground
  kShade,  // the light shade: a quarter of foreground, as dots or blended
  kBlock,  // the full block: all foreground
};

struct ExpectedCell {
  int row, col;  // 0-based
  Glyph glyph;
  std::string text;  // the glyph in UTF-8
  int foreground, background;
  std::string name;  // of a known cell; empty for the others
};
// "menu bar (row 2, column 11, "P", yellow on blue)", 1-based.
std::string Describe(const ExpectedCell& cell);

// The program's first screen in dir (every cell, the known ones named:
// the frame, the menu bar, the highlighted entry, the shade, the mouse
// pointer where the driver puts it at the start, the help line).
std::vector<ExpectedCell> FirstScreen(const std::filesystem::path& dir);
// The middle cell of each of the fifteen foreground samples of the colour
// screen, opened with S, 4 in dir.
std::vector<ExpectedCell> ForegroundSamples(const std::filesystem::path& dir);
// The cell Display directory of files is clicked on (row 5, column 11).
constexpr int kListingRow = 4, kListingCol = 10;
// The cell where the mouse driver starts its pointer.
constexpr int kPointerRow = 12, kPointerCol = 40;

// Whether every cell shows as expected; check gives what a cell shows
// where it does not (empty where it does). Known cells are listed first.
::testing::AssertionResult CellsShow(const std::vector<ExpectedCell>& cells,
                                     const std::function<std::string(const ExpectedCell&)>& check);
// Whether the colours the samples show are fifteen, each another.
::testing::AssertionResult FifteenDistinct(const std::vector<Rgb>& shown);

// The directory the program starts in, with a COLOR.DAT of bright yellow
// on blue (blue is where ANSI has red, yellow bright) and a file to list;
// beside it, out of the listing, a command interpreter that runs the built
// one and counts the commands it starts and ends, and the script that starts
// the program in a terminal: it notes the TERM and COLORTERM the terminal
// set and the program's process id.
class ProgramDir {
 public:
  ProgramDir();
  const std::filesystem::path& path() const { return dir_.path(); }
  // The program as the terminal is to start it.
  std::filesystem::path start() const { return own_.path() / "start"; }
  // Commands the interpreter was started for, and those it has ended.
  int Commands() const;
  int Ended() const;
  // TERM and COLORTERM as the program got them ("xterm-256color truecolor"),
  // the size of its terminal now ("25 80", rows first), its process id;
  // empty or 0 until it has started.
  std::string Terminal() const;
  std::string Size() const;
  pid_t ProgramPid() const;

 private:
  std::string Read(const char* name) const;
  int Lines(const char* name) const;

  TempDir dir_, own_;
};

}  // namespace pw::test
