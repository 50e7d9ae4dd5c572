#pragma once
// Writes cells, cursor moves and colours as terminal control sequences into
// an output buffer, keeping track of where the terminal's cursor is and which
// colours are set so that each move and colour change is as short as it can
// be. The colours of attribute bytes are asked for in the palette in use.
// Only the controls the terminal has are sent: without the column-only move
// a move along the row is a full cursor address.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/TerminalGlyphs.h"

namespace pw::platform::terminal {

class AnsiWriter {
 public:
  // The palette of every colour set from now on (the terminal's own sixteen
  // colours until told otherwise).
  void UsePalette(Palette palette) {
    palette_ = palette;
    attr_.reset();
  }
  // Whether the terminal has the column-only move (it has unless told).
  void UseColumnMoves(bool column_moves) { column_moves_ = column_moves; }
  // The alternate character set glyphs are drawn from (none until told).
  void UseAlternateCharset(const AlternateCharset& alternate) { alternate_ = alternate; }
  // Forgets the terminal's cursor and colours, as after another program
  // wrote to it; the alternate set is enabled again before its next use.
  void Forget();

  // Cursor at a cell (1-based) of the terminal.
  void MoveTo(int row, int col);
  // The looks of an attribute byte; only what differs from the looks set,
  // from a reset where bold or reverse video must go.
  void SetAttribute(std::uint8_t attr);
  // The sequence that sets the looks of an attribute byte whatever the
  // terminal had, as SetAttribute sends it when the looks are unknown.
  std::string ColorSequence(std::uint8_t attr) const;
  // A glyph in the current colours at the cursor, entering or leaving the
  // alternate character set as it needs; the cursor steps right. A glyph in
  // the last column leaves the cursor position unknown, because terminals
  // differ in where they keep it there.
  void Put(const TerminalGlyph& glyph, int last_col);

  // Blanks in the current colours over count cells from the cursor, which
  // stays where it is (the erase-characters control).
  void Erase(int count) { out_ += "\x1b[" + std::to_string(count) + "X"; }
  // The glyph just put, count times more (the repeat control); the cursor
  // moves as with Put.
  void Repeat(int count, int last_col);

  void ShowCursor(bool visible);
  void Raw(std::string_view bytes) { out_ += bytes; }

  bool CursorAt(int row, int col) const { return row_ == row && col_ == col; }
  // The cursor's column when it is known to stand on row, else 0.
  int ColumnOn(int row) const { return row_ == row ? col_ : 0; }
  std::optional<std::uint8_t> Attribute() const { return attr_; }
  Palette palette() const { return palette_; }
  // What was written, the alternate set left at its end, so that nothing
  // else written to the terminal is drawn from it.
  std::string TakeOutput();

 private:
  std::string out_;
  int row_ = 0;  // 0: unknown
  int col_ = 0;
  std::optional<std::uint8_t> attr_;
  Palette palette_ = Palette::kTerminal;
  bool column_moves_ = true;
  std::optional<bool> cursor_visible_;
  AlternateCharset alternate_;
  bool alternate_enabled_ = false;
  bool in_alternate_ = false;
};

}  // namespace pw::platform::terminal
