#pragma once
// Presents the Screen on a terminal: remembers what it last sent for every
// cell and, at each flush, sends only the cells that differ, with short
// cursor moves and colour changes. The 80x25 screen stands at the top left.

#include <array>
#include <string>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/AnsiWriter.h"

namespace pw::platform::terminal {

enum class CursorPlacement {
  kAsScreen,     // shown at the screen's cursor only while a line is typed
  kAtScreenCursor,  // left at the screen's cursor, as for a program run next
};

class Renderer {
 public:
  // Whether the terminal knows the repeat control, which sends a run of
  // equal cells as one glyph and a count.
  void UseRepeat(bool repeat) { repeat_ = repeat; }
  // Whether the terminal fills erased cells with the background set
  // (background colour erase). Without it, runs of blanks are written out
  // and the terminal is cleared only to be drawn over in full.
  void UseBackgroundErase(bool background_erase) { background_erase_ = background_erase; }
  // The palette the colours are sent in.
  void UsePalette(Palette palette) { writer_.UsePalette(palette); }
  // The sequence that puts an attribute's colours in force, in that palette.
  std::string ColourSequence(std::uint8_t attr) const { return writer_.ColourSequence(attr); }

  // The bytes that bring the terminal up to date with the screen (empty when
  // nothing visible changed).
  std::string Render(Screen& screen, CursorPlacement placement = CursorPlacement::kAsScreen);

  // Another program has written to the terminal: every cell is unknown, so
  // each cell drawn from now on is sent even when it holds the same value.
  // Nothing is sent for cells the program does not draw again.
  void ForgetTerminal();

  // The next Render clears the whole terminal and sends every cell (after a
  // change of the window size).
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
  void SendCell(int row, int col, const Cell& cell);
  // A run of blanks from col up to last, equal to cell, erased in one control
  // when it is long enough and the terminal erases in the colours set; the
  // number of cells so sent.
  int EraseRun(const Screen& screen, int row, int col, int last, const Cell& cell);
  // Cells after col up to last that equal cell, sent as a repeat when that
  // is shorter; the number of cells so sent.
  int RepeatRun(const Screen& screen, int row, int col, int last, const Cell& cell);
  bool CanRewriteGap(const Screen& screen, int row, int from, int to) const;

  AnsiWriter writer_;
  bool repeat_ = false;
  bool background_erase_ = true;
  std::array<std::array<SentCell, Screen::kCols>, Screen::kRows> sent_{};
  enum class Clear { kNone, kToDefault, kToBlank };
  Clear clear_first_ = Clear::kNone;
};

}  // namespace pw::platform::terminal
