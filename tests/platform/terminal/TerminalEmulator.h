#pragma once
// An independent terminal emulator (libvterm) for tests: fed with the bytes
// a terminal would receive, it tells what each cell shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/ColorPalette.h"

struct VTerm;
struct VTermScreen;

namespace pw::test {

// How the emulated terminal fills the cells it erases: with the background
// set (background colour erase), or with its own default background, as
// terminals without that capability do.
enum class ErasedCells { kInColorsSet, kInDefaultColors };

class Emulator {
 public:
  Emulator(int rows, int cols, ErasedCells erased = ErasedCells::kInColorsSet);
  ~Emulator();

  // Bytes as the terminal receives them; without background colour erase,
  // each erasing control must come whole within one call.
  void Feed(std::string_view bytes);

  // A colour as the terminal shows it: -1 for its default, 0-255 for an
  // entry of its colour table, Direct(value) for a direct colour.
  static int Direct(platform::terminal::Rgb value) {
    return 1 << 24 | value.red << 16 | value.green << 8 | value.blue;
  }
  // The glyph, the colours and the attributes of a cell, 1-based.
  struct Shown {
    char32_t glyph;
    int fg, bg;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Shown&) const = default;
  };
  Shown At(int row, int col) const;
  // The glyphs of a row as UTF-8.
  std::string RowText(int row) const;
  bool CursorVisible() const { return cursor_visible_; }
  // What the terminal answered to the questions among the bytes fed since
  // the last call (the cursor position, its attributes), as it sends it.
  std::string TakeAnswers();
  std::pair<int, int> Cursor() const;  // 1-based row, column

 private:
  void Write(std::string_view bytes);
  void EraseInDefaultColors(std::string_view control);

  VTerm* vt_;
  VTermScreen* screen_;
  int cols_;
  ErasedCells erased_;
  bool cursor_visible_ = true;
  std::string answers_;
};

using platform::terminal::Palette;

// What a PC cell must look like on a terminal: its glyph and its colours
// in the palette; in the terminal's own, foregrounds 8-15 as the bright
// colours and PC colour order turned into ANSI order; in eight colours, the
// bright ones bold; without colours, bold and reverse video alone.
Emulator::Shown Expected(const platform::Cell& cell, Palette palette = Palette::kTerminal);

// Whether the foreground of a blank cell counts. It cannot be seen, and
// terminals differ in keeping it for cells they erase.
enum class BlankForeground { kCompared, kIgnored };

// Every cell of the 80x25 screen as the user sees it (pointer included)
// equals the emulator's; the first difference is reported with its row.
::testing::AssertionResult SameCells(const platform::Screen& screen, const Emulator& emulator,
                                     BlankForeground blank_foreground = BlankForeground::kCompared,
                                     Palette palette = Palette::kTerminal);

}  // namespace pw::test
