#pragma once
// An independent terminal emulator (libvterm) for tests: fed with the bytes
// a terminal would receive, it tells what each cell shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/Screen.h"

struct VTerm;
struct VTermScreen;

namespace pw::test {

class Emulator {
 public:
  Emulator(int rows, int cols);
  ~Emulator();

  void Feed(std::string_view bytes);

  // The glyph and the ANSI colour indexes (0-15) of a cell, 1-based; -1 for
  // a colour left at the terminal's default.
  struct Shown {
    char32_t glyph;
    int fg, bg;
    bool operator==(const Shown&) const = default;
  };
  Shown At(int row, int col) const;
  // The glyphs of a row as UTF-8.
  std::string RowText(int row) const;
  bool CursorVisible() const { return cursor_visible_; }
  std::pair<int, int> Cursor() const;  // 1-based row, column

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int cols_;
  bool cursor_visible_ = true;
};

// What a PC cell must look like on a terminal: its glyph, foregrounds 8-15
// as the bright colours, PC colour order turned into ANSI order.
Emulator::Shown Expected(const platform::Cell& cell);

// Whether the foreground of a blank cell counts. It cannot be seen, and
// terminals differ in keeping it for cells they erase.
enum class BlankForeground { kCompared, kIgnored };

// Every cell of the 80x25 screen as the user sees it (pointer included)
// equals the emulator's; the first difference is reported with its row.
::testing::AssertionResult SameCells(const platform::Screen& screen, const Emulator& emulator,
                                     BlankForeground blank_foreground = BlankForeground::kCompared);

}  // namespace pw::test
