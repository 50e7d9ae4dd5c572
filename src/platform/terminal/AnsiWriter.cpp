/*
 * Collects terminal output in out_, leaving out moves, colours and cursor switches that would
 * change nothing. The writer remembers the position, attribute and visibility it last set;
 * position 0 and empty optionals mean unknown, which forces a full sequence next time. TakeOutput
 * hands over the text but keeps that memory, so Forget is needed once something else has changed
 * the terminal's state.
 */
#include "platform/terminal/AnsiWriter.h"

namespace pw::platform::terminal {
namespace {

// PC colours 0-7 are blue in bit 0 and red in bit 2; ANSI the other way round.
int AnsiColor(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

}  // namespace

int AnsiForeground(std::uint8_t attr) {
  const int fg = attr & 15;
  // Attribute 0x1E has foreground 14: the bright base 90 plus AnsiColor(6), which is 3, gives 93.
  return (fg >= 8 ? 90 : 30) + AnsiColor(fg & 7);
}

// Bit 7 is masked off, so 0x1E and 0x9E both give 44.
int AnsiBackground(std::uint8_t attr) { return 40 + AnsiColor((attr >> 4) & 7); }

void AnsiWriter::Forget() {
  row_ = col_ = 0;
  attr_.reset();
  cursor_visible_.reset();
}

void AnsiWriter::MoveTo(int row, int col) {
  if (CursorAt(row, col)) return;
  if (row_ == row && col_ != 0) {
    if (col == col_ + 1) {
      out_ += "\x1b[C";
    } else {
      out_ += "\x1b[" + std::to_string(col) + "G";
    }
  } else if (col == 1) {
    out_ += row == 1 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + "H";
  } else {
    out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  }
  row_ = row;
  col_ = col;
}

void AnsiWriter::SetAttribute(std::uint8_t attr) {
  if (attr_ == attr) return;
  const int fg = AnsiForeground(attr);
  const int bg = AnsiBackground(attr);
  if (!attr_) {
    // Unknown state: clear bold, underline and the like as well.
    out_ += "\x1b[0;" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
  } else if (AnsiForeground(*attr_) == fg) {
    out_ += "\x1b[" + std::to_string(bg) + "m";
  } else if (AnsiBackground(*attr_) == bg) {
    out_ += "\x1b[" + std::to_string(fg) + "m";
  } else {
    out_ += "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
  }
  attr_ = attr;
}

void AnsiWriter::Put(std::string_view glyph, int last_col) {
  out_ += glyph;
  if (col_ == 0) return;
  // Terminals differ on where the cursor stands after the last column, so the position becomes
  // unknown and the next MoveTo is absolute.
  if (col_ >= last_col) {
    row_ = col_ = 0;
  } else {
    ++col_;
  }
}

void AnsiWriter::Repeat(int count, int last_col) {
  // The terminal repeats the character printed last, so this must directly follow a Put.
  out_ += "\x1b[" + std::to_string(count) + "b";
  if (col_ == 0) return;
  if (col_ + count > last_col) {
    row_ = col_ = 0;
  } else {
    col_ += count;
  }
}

void AnsiWriter::ShowCursor(bool visible) {
  if (cursor_visible_ == visible) return;
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_visible_ = visible;
}

std::string AnsiWriter::TakeOutput() {
  std::string taken;
  taken.swap(out_);
  return taken;
}

}  // namespace pw::platform::terminal
