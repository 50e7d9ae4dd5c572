#pragma once
// Writes cells, cursor moves and colours as the terminal's own controls
// into an output buffer, keeping track of where the terminal's cursor is
// and which colours are set so that each move and colour change is as
// short as it can be: of the moves the entry has, the shortest; of the
// looks, only what changed, and all of it in one control where the entry's
// looks are each one select-graphic-rendition control. The colours of
// attribute bytes are asked for in the palette in use.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/TerminalControls.h"
#include "platform/terminal/output/TerminalGlyphs.h"

namespace pw::platform::terminal {

class AnsiWriter {
 public:
  AnsiWriter();

  // The controls of the terminal (xterm's until told otherwise).
  void UseControls(const TerminalControls& controls);
  // The palette of every colour set from now on (the terminal's own sixteen
  // colours until told otherwise).
  void UsePalette(Palette palette);
  // The alternate character set glyphs are drawn from (none until told).
  void UseAlternateCharset(const AlternateCharset& alternate) { alternate_ = alternate; }
  // Forgets the terminal's cursor and colours, as after another program
  // wrote to it; the alternate set is enabled again before its next use.
  void Forget();

  // Cursor at a cell (1-based) of the terminal.
  void MoveTo(int row, int col);
  // The control that puts the cursor at a cell wherever it stands.
  std::string Address(int row, int col) const;
  // The looks of an attribute byte; only what differs from the looks set,
  // from a reset where bold or reverse video must go.
  void SetAttribute(std::uint8_t attr);
  // The controls that set the looks of an attribute byte whatever the
  // terminal had, as SetAttribute sends them when the looks are unknown.
  std::string ColorSequence(std::uint8_t attr) const;
  // A glyph in the current colours at the cursor, entering or leaving the
  // alternate character set as it needs; the cursor steps right. A glyph in
  // the last column leaves the cursor position unknown, because terminals
  // differ in where they keep it there.
  void Put(const TerminalGlyph& glyph, int last_col);

  // Whether the terminal erases characters (ech).
  bool CanErase() const { return !controls_.ech.empty(); }
  // Blanks in the current colours over count cells from the cursor, which
  // stays where it is.
  void Erase(int count) { out_ += Filled(controls_.ech, count); }
  // The glyph just put, count times more (the repeat control); the cursor
  // moves as with Put.
  void Repeat(int count, int last_col);
  // The whole terminal erased in the colours set, the cursor at the top left.
  void Clear();
  // The same in the terminal's own colours, which are then set.
  void ClearInTerminalColors();
  // Back to the alternate screen (smcup), for a program that left it.
  void EnterAlternateScreen() { out_ += controls_.smcup; }

  // Shown or hidden; a terminal that cannot hide it (no civis) shows it.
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
  // A control of the looks, with its parameters where it is one
  // select-graphic-rendition control alone.
  struct Look {
    std::string control;
    std::optional<std::string> parameters;
  };
  // The looks' controls for the controls and palette in use.
  void PrepareLooks();
  // The looks' controls, in one where they all can be.
  static std::string Joined(std::initializer_list<const Look*> looks);
  std::string Reset(std::initializer_list<const Look*> looks) const;
  void LeaveAlternateSet();

  TerminalControls controls_;
  std::string out_;
  int row_ = 0;  // 0: unknown
  int col_ = 0;
  std::optional<std::uint8_t> attr_;
  Palette palette_ = Palette::kTerminal;
  std::optional<bool> cursor_visible_;
  AlternateCharset alternate_;
  bool alternate_enabled_ = false;
  bool in_alternate_ = false;
  std::optional<SgrSplit> reset_;  // sgr0, split around its one SGR control
  Look bold_, reverse_;
  std::array<Look, 16> foregrounds_;
  std::array<Look, 8> backgrounds_;
};

}  // namespace pw::platform::terminal
