#pragma once
// The 80x25 colour text screen: a cell buffer with a cursor and the writing
// rules of the PC text display. Backends present it; the program writes it.
//
// Writing rules:
//  - a character written in column 80 leaves the cursor "pending": the next
//    printable character first moves to column 1 of the next row (scrolling
//    when that is past row 25); a line end while pending just moves to the
//    next row, so an 80-character row plus a line end leaves no empty row;
//  - a write that ends in column 80 of row 25 without a line end does not
//    scroll; a line end on row 25 scrolls the screen up one row;
//  - line feed (10) is a line end, carriage return (13) returns to column 1
//    of the row, bell (7) rings; every other code is shown as its glyph.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // background << 4 | foreground
  bool operator==(const Cell&) const = default;
};

// The attribute byte of a colour pair. Any numbers are accepted: the
// foreground is reduced to 0-15 and the background to 0-7, so a background
// of 8-15 shows as that number minus 8.
std::uint8_t Attribute(int foreground, int background);

struct CellPosition {
  int row;  // 1-25
  int col;  // 1-80
  bool operator==(const CellPosition&) const = default;
};

// Columns of one row changed since the last TakeChanges.
struct ChangedSpan {
  int first = 0;  // 1-based; 0 when the row is unchanged
  int last = 0;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  // Colours for everything written or cleared from now on.
  void SetColors(int foreground, int background);
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // Moves the cursor; rows and columns outside the screen are clamped.
  void Locate(int row, int col);
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  // True after a character was written in column 80: the next one goes to
  // column 1 of the next row.
  bool WrapPending() const { return pending_wrap_; }

  // Text in code page 437 at the cursor, with or without a line end.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  // A number in its written form (" 7 ", "-3 "), without a line end.
  void WriteNumber(int value);

  // Fills the screen with blanks in the current colours; cursor to 1,1.
  void Clear();

  // The character code at a cell (1-based).
  int CharAt(int row, int col) const;
  const Cell& At(int row, int col) const;

  // The hardware cursor is shown only while a line is being typed.
  void SetCursorVisible(bool visible);
  bool CursorVisible() const { return cursor_visible_; }

  // The mouse pointer cell, drawn with its attribute inverted while shown.
  void SetPointer(std::optional<CellPosition> pointer);
  std::optional<CellPosition> Pointer() const { return pointer_; }
  // The cell as the user sees it: the pointer cell inverted as the PC
  // driver's text pointer does (character kept, attribute ~attr & 0x77).
  Cell Visible(int row, int col) const;

  // Called when a bell (7) is written.
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }

  // Rows scrolled off the top since the screen was made.
  long ScrollCount() const { return scrolls_; }

  // What changed since the last call (cells written, even with the same
  // value, and the pointer cells), for renderers; clears the record.
  std::array<ChangedSpan, kRows> TakeChanges();
  // Marks every cell changed, for a renderer that must send all again.
  void MarkAllChanged();

 private:
  void Put(std::uint8_t ch);
  void LineEnd();
  void ScrollUp();
  void Touch(int row, int first, int last);

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  std::array<ChangedSpan, kRows> changed_{};
  int foreground_ = 7;
  int background_ = 0;
  int row_ = 1;
  int col_ = 1;
  bool pending_wrap_ = false;
  bool cursor_visible_ = false;
  std::optional<CellPosition> pointer_;
  std::function<void()> bell_;
  long scrolls_ = 0;
};

}  // namespace pw::platform
