/*
 * Appends control sequences to a buffer, and compares each request with the recorded cursor,
 * colours and character set to leave out what is already in force. A zero position or an empty
 * optional means unknown and makes the next request send its full sequence. Taking the output
 * keeps this record, so the pieces must reach the terminal complete and in the order taken.
 */
#include "platform/terminal/output/AnsiWriter.h"

namespace pw::platform::terminal {
namespace {

int ForegroundOf(std::uint8_t attr) { return attr & 15; }
// Bit 7 is left out: 0x9F gives background 1, as 0x1F does.
int BackgroundOf(std::uint8_t attr) { return (attr >> 4) & 7; }

}  // namespace

void AnsiWriter::Forget() {
  row_ = col_ = 0;
  attr_.reset();
  cursor_visible_.reset();
  alternate_enabled_ = false;
}

void AnsiWriter::MoveTo(int row, int col) {
  if (CursorAt(row, col)) return;
  if (row_ == row && col == col_ + 1) {
    out_ += "\x1b[C";
  } else if (row_ == row && col_ != 0 && column_moves_) {
    out_ += "\x1b[" + std::to_string(col) + "G";
  } else if (col == 1) {
    // A missing parameter counts as 1, so column 1 need not be written.
    out_ += row == 1 ? std::string("\x1b[H") : "\x1b[" + std::to_string(row) + "H";
  } else {
    out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  }
  row_ = row;
  col_ = col;
}

void AnsiWriter::SetAttribute(std::uint8_t attr) {
  if (attr_ == attr) return;
  if (!attr_) {
    out_ += ColorSequence(attr);
    attr_ = attr;
    return;
  }
  // In eight colours, going from 0x17 to 0x1F sends only the bold parameter, since both
  // foregrounds are 37; going back needs the reset.
  const ColorLook have = LookOf(palette_, ForegroundOf(*attr_), BackgroundOf(*attr_));
  const ColorLook want = LookOf(palette_, ForegroundOf(attr), BackgroundOf(attr));
  attr_ = attr;
  // Only the reset takes bold away everywhere: the Linux console keeps the
  // intensity of a bright colour through any other change.
  if ((have.bold && !want.bold) || (have.reverse && !want.reverse)) {
    out_ += ColorSequence(attr);
    return;
  }
  std::string parameters;
  const auto add = [&](std::string_view parameter) {
    if (!parameters.empty()) parameters += ';';
    parameters += parameter;
  };
  if (want.bold && !have.bold) add("1");
  if (want.reverse && !have.reverse) add("7");
  // Both looks come from the same palette, so have.foreground is set whenever want.foreground is;
  // UsePalette keeps this true by clearing attr_.
  if (want.foreground && *want.foreground != *have.foreground) add(*want.foreground);
  if (want.background && *want.background != *have.background) add(*want.background);
  // Different attributes can look alike, as in monochrome. Nothing may be sent then, because the
  // sequence without parameters resets everything.
  if (!parameters.empty()) out_.append("\x1b[").append(parameters).append("m");
}

std::string AnsiWriter::ColorSequence(std::uint8_t attr) const {
  // Clears bold, underline and the like as well.
  const ColorLook look = LookOf(palette_, ForegroundOf(attr), BackgroundOf(attr));
  std::string sequence = "\x1b[0";
  if (look.bold) sequence += ";1";
  if (look.reverse) sequence += ";7";
  if (look.foreground) sequence.append(";").append(*look.foreground);
  if (look.background) sequence.append(";").append(*look.background);
  return sequence + "m";
}

void AnsiWriter::Put(const TerminalGlyph& glyph, int last_col) {
  if (glyph.alternate != in_alternate_) {
    if (glyph.alternate && !alternate_enabled_) {
      out_ += alternate_.enable;
      alternate_enabled_ = true;
    }
    out_ += glyph.alternate ? alternate_.enter : alternate_.leave;
    in_alternate_ = glyph.alternate;
  }
  out_ += glyph.bytes;
  if (glyph.resets_colors) attr_.reset();
  if (col_ == 0) return;
  if (col_ >= last_col) {
    row_ = col_ = 0;
  } else {
    ++col_;
  }
}

void AnsiWriter::Repeat(int count, int last_col) {
  out_ += "\x1b[" + std::to_string(count) + "b";
  if (col_ == 0) return;
  // Ending exactly in the last column keeps the position known: from column 70 with 80 columns, a
  // count of 10 ends at 80, while 11 makes it unknown.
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
  // Forget leaves in_alternate_ alone, so the set is still left here after it.
  if (in_alternate_) {
    out_ += alternate_.leave;
    in_alternate_ = false;
  }
  std::string taken;
  taken.swap(out_);
  return taken;
}

}  // namespace pw::platform::terminal
