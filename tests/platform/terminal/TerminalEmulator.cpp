/*
 * Runs program output through a libvterm terminal and reads its cells back, so that tests can
 * compare them with the PC screen. Feed hands bytes to Write, which puts direct colours into a
 * form libvterm reads; for a terminal without background colour erase, Feed first cuts the erasing
 * controls out and runs them on the default background. libvterm calls back to set the cursor flag
 * and to collect its answers until TakeAnswers fetches them. SameCells derives each cell's wanted
 * look with Expected and compares it with At, which counts from 1 where libvterm counts from 0.
 */
#include "platform/terminal/TerminalEmulator.h"

#include <vterm.h>

#include <cstring>
#include <sstream>

#include "platform/runtime/CodePage437.h"

namespace pw::test {
namespace {

// The emulator's cursor flag is the user data of the callbacks.
int SetTermProp(VTermProp prop, VTermValue* value, void* cursor_visible) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(cursor_visible) = value->boolean;
  return 1;
}

// libvterm keeps a pointer to this table, not a copy, so the table must outlive every emulator.
// Entries left null are not called.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks table{};
  table.settermprop = SetTermProp;
  return table;
}();

std::string DescribeColor(int color) {
  std::ostringstream text;
  if (color < 0) {
    // Direct sets bit 24, which no table index from 0 to 255 has. The hex digits are not padded:
    // Direct({0, 0, 255}) prints as "#ff".
    text << "default";
  } else if (color >> 24) {
    text << "#" << std::hex << (color & 0xFFFFFF);
  } else {
    text << color;
  }
  return text.str();
}

std::string Describe(const Emulator::Shown& shown) {
  std::ostringstream text;
  text << "U+" << std::hex << static_cast<unsigned>(shown.glyph) << std::dec << " fg "
       << DescribeColor(shown.fg) << " bg " << DescribeColor(shown.bg)
       << (shown.bold ? " bold" : "") << (shown.reverse ? " reverse" : "");
  return text.str();
}

// The SGR that sets a background as the emulator holds it.
std::string BackgroundSequence(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_BG(&color)) return "\x1b[49m";
  if (VTERM_COLOR_IS_INDEXED(&color)) return "\x1b[48;5;" + std::to_string(color.indexed.idx) + "m";
  return "\x1b[48;2;" + std::to_string(color.rgb.red) + ";" + std::to_string(color.rgb.green) +
         ";" + std::to_string(color.rgb.blue) + "m";
}

// The caller tests for the default, since libvterm marks foreground and background defaults with
// different flags. The default has to win here because such a colour still carries a value of its
// own.
int ColorShown(const VTermColor& color, bool is_default) {
  if (is_default) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return Emulator::Direct({color.rgb.red, color.rgb.green, color.rgb.blue});
}

}  // namespace

Emulator::Emulator(int rows, int cols, ErasedCells erased)
    : vt_(vterm_new(rows, cols)), cols_(cols), erased_(erased) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(
      vt_,
      [](const char* bytes, std::size_t length, void* answers) {
        static_cast<std::string*>(answers)->append(bytes, length);
      },
      &answers_);
  // libvterm now holds the address of answers_ and next gets that of cursor_visible_, so the
  // emulator must stay where it was built.
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursor_visible_);
  // The callbacks are in place before this reset, so that the cursor state it sets reaches
  // cursor_visible_.
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() { vterm_free(vt_); }

namespace {

// libvterm 0.1 takes the empty colour-space field of a direct colour in the
// colon form ("38:2::r:g:b", as xterm-direct writes it) for the red value;
// the form it reads ("38;2;r;g;b") stands in for it.
std::string ColonColorsAsSemicolons(std::string_view bytes) {
  std::string read(bytes);
  for (const char* form : {"38:2::", "48:2::"}) {
    for (std::size_t at = read.find(form); at != std::string::npos; at = read.find(form, at)) {
      // The five characters put in replace six, so at + 5 is the first digit of red. The loop
      // below stops at ';' or 'm', which leaves the colons of later attributes alone:
      // "38:2::1:2:3;4:3m" becomes "38;2;1;2;3;4:3m".
      read.replace(at, 6, std::string(form, 2) + ";2;");
      for (at += 5; at < read.size() && read[at] != ';' && read[at] != 'm'; ++at) {
        if (read[at] == ':') read[at] = ';';
      }
    }
  }
  return read;
}

}  // namespace

void Emulator::Write(std::string_view bytes) {
  const std::string read = ColonColorsAsSemicolons(bytes);
  vterm_input_write(vt_, read.data(), read.size());
}

void Emulator::Feed(std::string_view bytes) {
  // libvterm itself erases with the background set, so the bytes can go in as they are.
  if (erased_ == ErasedCells::kInColorsSet) {
    Write(bytes);
    return;
  }
  // Each control that erases (ED, EL, ECH) is run with the default
  // background, the background set is restored after it.
  std::size_t written = 0;
  // Bytes before written have already gone to the terminal. With "ab\x1b[Kcd" the control spans 2
  // to 4: "ab" is written, the control is run apart, written becomes 5 and "cd" follows after the
  // loop.
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
    std::size_t final = at + 2;
    while (final < bytes.size() && (bytes[final] < 0x40 || bytes[final] > 0x7e)) ++final;
    // A control without its final byte stays in the rest that is written below, unchanged.
    if (final == bytes.size()) break;
    // strchr would also find the terminating null, but the final byte lies between 0x40 and 0x7e
    // here.
    if (std::strchr("JKX", bytes[final]) != nullptr) {
      Write(bytes.substr(written, at - written));
      EraseInDefaultColors(bytes.substr(at, final + 1 - at));
      written = final + 1;
    }
    at = final;
  }
  Write(bytes.substr(written));
}

void Emulator::EraseInDefaultColors(std::string_view control) {
  VTermValue background;
  // The background has to be read before the next write replaces it with the default.
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &background);
  Write("\x1b[49m");
  Write(control);
  Write(BackgroundSequence(background.color));
}

std::string Emulator::TakeAnswers() {
  std::string taken;
  taken.swap(answers_);
  return taken;
}

Emulator::Shown Emulator::At(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  // libvterm gives 0 for a cell that holds no character; it looks the same as a space and is
  // compared as one.
  return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
          ColorShown(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
          ColorShown(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)), cell.attrs.bold != 0,
          cell.attrs.reverse != 0};
}

std::string Emulator::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) {
    const char32_t glyph = At(row, col).glyph;
    const auto code = platform::CodeOf(glyph);
    // One glyph is added for each column, so that the wanted and the shown row line up in a
    // failure message.
    text += code ? platform::GlyphUtf8(*code) : "?";
  }
  return text;
}

std::pair<int, int> Emulator::Cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

Emulator::Shown Expected(const platform::Cell& cell, Palette palette) {
  const auto shown = [palette](int color) {
    using platform::terminal::PcColorValue;
    // The PC has blue in bit 0 and red in bit 2, ANSI the other way round; green stays. PC blue 1
    // becomes 4, PC brown 6 becomes 3.
    const int ansi = ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2);
    switch (palette) {
      case Palette::kTerminal:
        return ansi | (color & 8);
      case Palette::kPcIndexed:
        return platform::terminal::NearestTableColor(PcColorValue(color));
      case Palette::kPcDirect:
        return Emulator::Direct(PcColorValue(color));
      case Palette::kEightColors:
        return ansi;
      case Palette::kMonochrome:
        return -1;
    }
    return -1;
  };
  // Bit 7 of the attribute is left out, so backgrounds are 0 to 7: 0x1F is foreground 15 on
  // background 1.
  const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
  // Without colours light grey backgrounds, and those lighter than their
  // foreground, are shown in reverse video, as on the PC's monochrome
  // screen.
  const auto lightness = [](int color) {
    const auto value = platform::terminal::PcColorValue(color);
    // The weighted sum is only compared with another one, so it is not scaled back.
    return 299 * value.red + 587 * value.green + 114 * value.blue;
  };
  // This depends on the order of the Palette enumerators: from kEightColors on, bold stands for
  // the bright bit that the colour itself no longer shows.
  const bool bright = fg >= 8 && palette >= Palette::kEightColors;
  const bool reverse =
      palette == Palette::kMonochrome && (bg == 7 || lightness(bg) > lightness(fg));
  return {platform::GlyphOf(cell.ch), shown(fg), shown(bg), bright, reverse};
}

::testing::AssertionResult SameCells(const platform::Screen& screen, const Emulator& emulator,
                                     BlankForeground blank_foreground, Palette palette) {
  using platform::Screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      auto want = Expected(screen.Visible(row, col), palette);
      const auto got = emulator.At(row, col);
      // Taking over what the terminal shows makes these two fields equal; the background and
      // reverse video of a blank still count, as they can be seen.
      if (blank_foreground == BlankForeground::kIgnored && want.glyph == U' ') {
        want.fg = got.fg;
        want.bold = got.bold;
      }
      if (want != got) {
        std::string wanted_row;
        for (int c = 1; c <= Screen::kCols; ++c)
          wanted_row += platform::GlyphUtf8(screen.Visible(row, c).ch);
        return ::testing::AssertionFailure()
               << "row " << row << " col " << col << ": want " << Describe(want)
               << ", terminal shows " << Describe(got) << "\n  want: " << wanted_row
               << "\n  have: " << emulator.RowText(row);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pw::test
