#pragma once
// Presents the Screen on a terminal: remembers what it last sent for every
// cell and, at each flush, sends only the cells that differ, with short
// cursor moves and colour changes. The 80x25 screen stands at the top left,
// and the rest of a larger window is black; a window of 80 columns or more
// but fewer than 25 rows shows the screen less the rows it lacks, rows that
// carry nothing (see RowChoice). After each flush the terminal's
// cursor stands at the screen's cursor, which the program puts on what is
// active, so that screen readers and magnifiers follow it; it is shown
// while a line is typed, or always when told so.

#include <array>
#include <optional>
#include <string>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/AnsiWriter.h"
#include "platform/terminal/output/TerminalCapabilities.h"
#include "platform/terminal/tty/RowMap.h"

namespace pw::platform::terminal {

class Renderer {
 public:
  // Everything below as the terminal's capabilities say.
  void UseCapabilities(const TerminalCapabilities& capabilities);
  // The controls the terminal is sent (xterm's until told otherwise).
  void UseControls(const TerminalControls& controls) { writer_.UseControls(controls); }
  // Which glyphs the terminal repeats with the repeat control, which sends a
  // run of equal cells as one glyph and a count.
  void UseRepeat(Repeat repeat) { repeat_ = repeat; }
  // Whether the terminal fills erased cells with the background set
  // (background colour erase). Without it, runs of blanks are written out
  // and the terminal is cleared only to be drawn over in full.
  void UseBackgroundErase(bool background_erase) { background_erase_ = background_erase; }
  // What each code is sent as (UTF-8 glyphs until told otherwise).
  void UseGlyphs(TerminalGlyphs glyphs) {
    writer_.UseAlternateCharset(glyphs.alternate());
    glyphs_ = std::move(glyphs);
  }
  // The palette the colours are sent in.
  void UsePalette(Palette palette) { writer_.UsePalette(palette); }
  // The sequence that puts an attribute's colours in force, in that palette.
  std::string ColorSequence(std::uint8_t attr) const { return writer_.ColorSequence(attr); }

  // The window's size in cells, when it is known: without background colour
  // erase, the cells of a larger window outside the screen are painted
  // black with blanks at each clear. A shorter window shows the screen less
  // rows that carry nothing.
  void UseWindowSize(int rows, int cols) {
    window_rows_ = rows;
    window_cols_ = cols;
  }
  // Whether the screen as it stands can be shown in a window of this size
  // (0 x 0: a size not known, taken as it is): 80 columns at least, and
  // enough rows or rows enough to leave out.
  bool Fits(const Screen& screen, int rows, int cols) const {
    return MapFor(screen, rows, cols).has_value();
  }
  // Whether the last Render found the screen too large for the window: it
  // sent nothing of the screen then, and the next Render sends all of it.
  bool too_small() const { return too_small_; }
  // Which window row shows each row of the screen. While another program's
  // output stands, each row goes to the row of its number, as the other
  // program's text does, and rows past the window's last are not drawn.
  const RowMap& rows() const { return rows_; }
  // Whether the cursor shows wherever the program puts it, not only while a
  // line is typed.
  void ShowCursorAlways(bool always) { cursor_always_ = always; }

  // The bytes that bring the terminal up to date with the screen (empty when
  // nothing visible changed), the rows as the map chosen for the window
  // puts them. A row moved to another window row is compared with what that
  // row holds, and only what differs is sent.
  std::string Render(Screen& screen);

  // Another program has written to the terminal: every cell is unknown, so
  // each cell drawn from now on is sent even when it holds the same value.
  // Nothing is sent for cells the program does not draw again: the other
  // program's output stays until the program has drawn over every cell of
  // it. That Render takes the terminal back whole: it returns to the
  // alternate screen (the other program may have left it; a terminal
  // already there may clear it, which no longer matters), clears the
  // terminal and sends every cell.
  void ForgetTerminal();
  // The terminal has been cleared: another program's output is gone, and
  // the screen is drawn again as after a size change.
  void OtherOutputGone() { other_output_ = false; }
  // Whether another program's output still stands on the terminal.
  bool ShowsOtherOutput() const { return other_output_; }

  // The next Render clears the whole terminal and sends every cell (after a
  // change of the window size). Nothing while another program's output
  // stands: the terminal's own reflow of it is left as it is.
  void RepaintAll(Screen& screen);
  // The next Render first clears the terminal to blanks in the screen's
  // starting colours (light grey on black), which it then knows every cell
  // holds: a fresh screen costs nothing to send. Without background colour
  // erase the blanks are sent.
  void StartBlank();
  // Before another program takes the terminal: a start blank not yet sent
  // is left unsent while the screen holds blanks on the starting background
  // alone. The terminal shows its own clear meanwhile, and once the program
  // is back the terminal is forgotten anyway (ForgetTerminal), so that the
  // blank would only cost the clear, or 2,000 blanks where the terminal
  // does not erase in colour, that nothing shows.
  void LeaveStartBlankUnsent(const Screen& screen);

 private:
  struct SentCell {
    Cell cell;
    bool known = false;
  };
  void ForgetCells();
  // The map the screen is shown by in a window of this size, keeping the
  // rows left out now where it can; nothing when the screen does not fit.
  std::optional<RowMap> MapFor(const Screen& screen, int rows, int cols) const;
  // The window row of a screen row.
  int At(int row) const { return rows_.WindowRow(row); }
  // Whether a screen row is drawn on the window: shown by the map, and not
  // past the window's last row.
  bool OnWindow(int row) const;
  SentCell& Sent(int row, int col) { return sent_[At(row) - 1][col - 1]; }
  const SentCell& Sent(int row, int col) const { return sent_[At(row) - 1][col - 1]; }
  // Takes the rows chosen for the screen into use; the rows that come to
  // stand on other window rows are compared whole.
  void Remap(const RowMap& chosen, std::array<ChangedSpan, Screen::kRows>& changes);
  // Whether the changes cover every cell not known, so that nothing of
  // another program's output would be left.
  bool CoversUnknownCells(const std::array<ChangedSpan, Screen::kRows>& changes) const;
  void SendCell(int row, int col, const Cell& cell);
  // A run of blanks from col up to last, equal to cell, erased in one control
  // when it is long enough and the terminal erases in the colours set; the
  // number of cells so sent.
  int EraseRun(const Screen& screen, int row, int col, int last, const Cell& cell);
  // Cells after col up to last that equal cell, sent as a repeat when that
  // is shorter; the number of cells so sent.
  int RepeatRun(const Screen& screen, int row, int col, int last, const Cell& cell);
  bool CanRewriteGap(const Screen& screen, int row, int from, int to) const;
  void PaintOutside();

  AnsiWriter writer_;
  TerminalGlyphs glyphs_;
  Repeat repeat_ = Repeat::kNone;
  bool background_erase_ = true;
  bool cursor_always_ = false;
  int window_rows_ = 0;
  int window_cols_ = 0;
  bool other_output_ = false;
  bool too_small_ = false;
  RowMap rows_;
  // What each window row of the screen's width was last sent.
  std::array<std::array<SentCell, Screen::kCols>, Screen::kRows> sent_{};
  // kToBlank clears to the screen's starting blanks, light grey on black;
  // kToDefault to the terminal's own colours, where the terminal cannot
  // erase in colour and every cell is then sent.
  enum class Clear { kNone, kToDefault, kToBlank };
  Clear clear_first_ = Clear::kNone;
  // Whether the cells cleared count as sent; else every cell is sent.
  bool clear_is_sent_ = false;
};

}  // namespace pw::platform::terminal
