/*
 * Wraps libvterm so that tests can compare what a terminal shows with a PC screen. Bytes given to
 * Feed change the emulated screen, and At reads a cell back as a glyph and colour indexes.
 * Expected brings a PC cell into the same form, so SameCells can compare the two with plain
 * equality.
 */
#include "terminal/TerminalEmulator.h"

#include <vterm.h>

#include <sstream>

#include "platform/CodePage437.h"

namespace pw::test {
namespace {

// The emulator's cursor flag is the user data of the callbacks.
int SetTermProp(VTermProp prop, VTermValue* value, void* cursor_visible) {
  // Only the cursor's visibility is kept; other properties are accepted and ignored.
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(cursor_visible) = value->boolean;
  return 1;
}

// libvterm keeps a pointer to this table, not a copy, so it has to outlive every emulator.
const VTermScreenCallbacks kCallbacks = [] {
  VTermScreenCallbacks table{};
  table.settermprop = SetTermProp;
  return table;
}();

std::string Describe(const Emulator::Shown& shown) {
  std::ostringstream text;
  text << "U+" << std::hex << static_cast<unsigned>(shown.glyph) << std::dec << " fg " << shown.fg << " bg "
       << shown.bg;
  return text.str();
}

}  // namespace

// The callbacks are set before the reset, so that the cursor state the reset reports reaches
// cursor_visible_.
Emulator::Emulator(int rows, int cols) : vt_(vterm_new(rows, cols)), cols_(cols) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, &cursor_visible_);
  vterm_screen_reset(screen_, 1);
}

Emulator::~Emulator() { vterm_free(vt_); }

void Emulator::Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

Emulator::Shown Emulator::At(int row, int col) const {
  VTermScreenCell cell{};
  // libvterm counts rows and columns from 0, the callers from 1.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  // A direct RGB colour has no index and gives -1 too, just like a default colour.
  auto index = [](const VTermColor& color, bool is_default) {
    return is_default || !VTERM_COLOR_IS_INDEXED(&color) ? -1 : color.indexed.idx;
  };
  // A cell nothing was written to holds 0 and reads as a blank, so it can equal a blank PC cell.
  return {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
          index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
          index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))};
}

std::string Emulator::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) {
    const char32_t glyph = At(row, col).glyph;
    const auto code = platform::CodeOf(glyph);
    // A glyph outside code page 437 becomes '?', which keeps one character per column in the
    // failure text.
    text += code ? platform::GlyphUtf8(*code) : "?";
  }
  return text;
}

std::pair<int, int> Emulator::Cursor() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row + 1, pos.col + 1};
}

Emulator::Shown Expected(const platform::Cell& cell) {
  // Swaps bits 0 and 2, since PC colours have blue in the low bit and ANSI colours red. Attribute
  // 0x1E has foreground 14, whose low bits 6 become 3, and with the bright bit 11; its background
  // 1 becomes 4. Bit 7 of the attribute plays no part.
  auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
  const int fg = cell.attr & 15;
  return {platform::GlyphOf(cell.ch), ansi(fg & 7) + (fg & 8), ansi((cell.attr >> 4) & 7)};
}

::testing::AssertionResult SameCells(const platform::Screen& screen, const Emulator& emulator,
                                     BlankForeground blank_foreground) {
  using platform::Screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      auto want = Expected(screen.Visible(row, col));
      const auto got = emulator.At(row, col);
      // Taking over the terminal's foreground leaves the glyph and the background of a blank still
      // compared.
      if (blank_foreground == BlankForeground::kIgnored && want.glyph == U' ') want.fg = got.fg;
      if (want != got) {
        std::string wanted_row;
        for (int c = 1; c <= Screen::kCols; ++c) wanted_row += platform::GlyphUtf8(screen.Visible(row, c).ch);
        return ::testing::AssertionFailure()
               << "row " << row << " col " << col << ": want " << Describe(want) << ", terminal shows "
               << Describe(got) << "\n  want: " << wanted_row << "\n  have: " << emulator.RowText(row);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace pw::test
