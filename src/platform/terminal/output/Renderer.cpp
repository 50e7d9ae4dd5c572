#include "platform/terminal/output/Renderer.h"

#include <algorithm>

#include "platform/runtime/CodePage437.h"
#include "platform/terminal/output/RowChoice.h"

namespace pw::platform::terminal {
namespace {

// Rewriting up to this many cells is shorter than a cursor move over them.
constexpr int kMaxRewrittenGap = 3;
// From this many blanks on, erasing them and moving on is shorter than
// writing them.
constexpr int kMinErasedRun = 8;

// Whether the terminal shows two cells alike. A blank's foreground cannot
// be seen, so blanks on the same background look the same, unless the
// foreground decides on reverse video: a screen cleared again in another
// foreground (as at start-up, in the background colour on itself) costs
// nothing.
bool LooksSame(const Cell& a, const Cell& b, Palette palette) {
  if (a == b) return true;
  const auto reversed = [palette](const Cell& cell) {
    return LookOf(palette, cell.attr & 15, cell.attr >> 4).reverse;
  };
  return GlyphOf(a.ch) == U' ' && GlyphOf(b.ch) == U' ' && (a.attr >> 4) == (b.attr >> 4) &&
         reversed(a) == reversed(b);
}

}  // namespace

void Renderer::UseCapabilities(const TerminalCapabilities& capabilities) {
  background_erase_ = capabilities.background_erase;
  writer_.UsePalette(capabilities.palette);
  repeat_ = capabilities.repeat;
}

void Renderer::ForgetCells() {
  for (auto& row : sent_) {
    for (auto& cell : row) cell.known = false;
  }
  writer_.Forget();
}

void Renderer::ForgetTerminal() {
  ForgetCells();
  other_output_ = true;
  clear_first_ = Clear::kNone;
  rows_ = RowMap();
}

std::optional<RowMap> Renderer::MapFor(const Screen& screen, int rows, int cols) const {
  if (cols > 0 && cols < Screen::kCols) return std::nullopt;
  return ChooseRows(screen, rows, rows_);
}

bool Renderer::OnWindow(int row) const {
  return rows_.Shows(row) && (window_rows_ <= 0 || At(row) <= window_rows_);
}

void Renderer::Remap(const RowMap& chosen, std::array<ChangedSpan, Screen::kRows>& changes) {
  if (chosen == rows_) return;
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (chosen.Shows(row) && (!rows_.Shows(row) || rows_.WindowRow(row) != chosen.WindowRow(row)))
      changes[row - 1] = ChangedSpan{1, Screen::kCols};
  }
  rows_ = chosen;
}

void Renderer::RepaintAll(Screen& screen) {
  if (other_output_) return;
  ForgetCells();
  clear_first_ = Clear::kToBlank;
  clear_is_sent_ = false;
  screen.MarkAllChanged();
}

void Renderer::StartBlank() {
  ForgetCells();
  clear_first_ = Clear::kToBlank;
  clear_is_sent_ = true;
}

bool Renderer::CoversUnknownCells(const std::array<ChangedSpan, Screen::kRows>& changes) const {
  for (int row = 1; row <= Screen::kRows; ++row) {
    if (!OnWindow(row)) continue;
    const ChangedSpan span = changes[row - 1];
    for (int col = 1; col <= Screen::kCols; ++col) {
      const bool changed = span.first != 0 && col >= span.first && col <= span.last;
      if (!changed && !Sent(row, col).known) return false;
    }
  }
  return true;
}

void Renderer::LeaveStartBlankUnsent(const Screen& screen) {
  if (clear_first_ != Clear::kToBlank) return;
  const Cell blank{};
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (!LooksSame(screen.Visible(row, col), blank, writer_.palette())) return;
    }
  }
  clear_first_ = Clear::kNone;
  for (auto& row : sent_) row.fill({blank, true});
}

bool Renderer::CanRewriteGap(const Screen& screen, int row, int from, int to) const {
  if (to - from > kMaxRewrittenGap || !writer_.Attribute()) return false;
  for (int col = from; col < to; ++col) {
    const SentCell& sent = Sent(row, col);
    if (!sent.known || sent.cell != screen.Visible(row, col) ||
        sent.cell.attr != *writer_.Attribute()) {
      return false;
    }
  }
  return true;
}

void Renderer::SendCell(int row, int col, const Cell& cell) {
  writer_.SetAttribute(cell.attr);
  writer_.Put(glyphs_.Of(cell.ch), Screen::kCols);
  Sent(row, col) = {cell, true};
}

int Renderer::EraseRun(const Screen& screen, int row, int col, int last, const Cell& cell) {
  if (cell.ch != ' ' || !background_erase_ || !writer_.CanErase()) return 0;
  // The last column is always written: terminals drop erased cells at the
  // end of a row, colours and all, when their screen is copied.
  const int end = std::min(last, Screen::kCols - 1);
  int count = 1;
  while (col + count <= end && screen.Visible(row, col + count) == cell) ++count;
  if (count < kMinErasedRun) return 0;
  writer_.MoveTo(At(row), col);
  writer_.SetAttribute(cell.attr);
  writer_.Erase(count);
  for (int run = 0; run < count; ++run) Sent(row, col + run) = {cell, true};
  return count;
}

int Renderer::RepeatRun(const Screen& screen, int row, int col, int last, const Cell& cell) {
  // A repeat stops two columns short of the margin: some terminals wrap a
  // repeat that reaches the column before it.
  const int end = std::min(last, Screen::kCols - 2);
  const TerminalGlyph& glyph = glyphs_.Of(cell.ch);
  if (!glyph.repeatable) return 0;
  if (repeat_ == Repeat::kAscii && (glyph.bytes.size() > 1 || glyph.alternate)) return 0;
  int count = 0;
  while (col + count < end && screen.Visible(row, col + count + 1) == cell) ++count;
  const std::size_t repeat_length = 3 + std::to_string(count).size();
  if (count * glyph.bytes.size() <= repeat_length) return 0;
  writer_.Repeat(count, Screen::kCols);
  for (int run = 1; run <= count; ++run) Sent(row, col + run) = {cell, true};
  return count;
}

void Renderer::PaintOutside() {
  if (window_rows_ <= Screen::kRows && window_cols_ <= Screen::kCols) return;
  writer_.SetAttribute(Cell{}.attr);
  for (int row = 1; row <= window_rows_; ++row) {
    const int first = row <= rows_.shown() ? Screen::kCols + 1 : 1;
    if (first > window_cols_) continue;
    writer_.Raw(writer_.Address(row, first));
    writer_.Raw(std::string(static_cast<std::size_t>(window_cols_ - first + 1), ' '));
  }
  writer_.Forget();
}

std::string Renderer::Render(Screen& screen) {
  auto changes = screen.TakeChanges();
  if (other_output_ && CoversUnknownCells(changes)) {
    other_output_ = false;
    // Back to the alternate screen, for a program that left it on its way
    // out (a full-screen editor run from the DOS shell).
    writer_.EnterAlternateScreen();
    clear_first_ = Clear::kToBlank;
    clear_is_sent_ = true;
  }
  too_small_ = false;
  if (!other_output_) {
    const std::optional<RowMap> chosen = MapFor(screen, window_rows_, window_cols_);
    if (!chosen) {
      // Nothing fits: the whole screen goes once it does.
      too_small_ = true;
      RepaintAll(screen);
      return writer_.TakeOutput();
    }
    Remap(*chosen, changes);
  }
  if (clear_first_ != Clear::kNone) changes.fill(ChangedSpan{1, Screen::kCols});
  if (clear_first_ == Clear::kToBlank && !background_erase_) {
    // The clear would leave the terminal's own background: every cell is
    // drawn over it.
    clear_first_ = Clear::kToDefault;
  }
  if (clear_first_ == Clear::kToDefault) {
    writer_.ClearInTerminalColors();
    PaintOutside();
  } else if (clear_first_ == Clear::kToBlank) {
    // Terminals erase in the colours set, so the blanks are the screen's,
    // out to the edges of a larger window.
    const Cell blank{};
    writer_.Forget();
    writer_.SetAttribute(blank.attr);
    writer_.Clear();
    if (clear_is_sent_) {
      for (auto& row : sent_) row.fill({blank, true});
    }
  }
  clear_first_ = Clear::kNone;
  const bool show_cursor = screen.CursorVisible() || cursor_always_;
  if (!show_cursor) writer_.ShowCursor(false);

  for (int row = 1; row <= Screen::kRows; ++row) {
    const ChangedSpan span = changes[row - 1];
    if (span.first == 0 || !OnWindow(row)) continue;
    const int at = At(row);
    for (int col = span.first; col <= span.last; ++col) {
      const Cell cell = screen.Visible(row, col);
      const SentCell& sent = Sent(row, col);
      if (sent.known && LooksSame(sent.cell, cell, writer_.palette())) continue;
      if (const int erased = EraseRun(screen, row, col, span.last, cell); erased > 0) {
        col += erased - 1;
        continue;
      }
      if (!writer_.CursorAt(at, col)) {
        const int from = writer_.ColumnOn(at);
        if (from != 0 && from < col && CanRewriteGap(screen, row, from, col)) {
          for (int gap = from; gap < col; ++gap) SendCell(row, gap, screen.Visible(row, gap));
        } else {
          writer_.MoveTo(at, col);
        }
      }
      SendCell(row, col, cell);
      if (repeat_ != Repeat::kNone) col += RepeatRun(screen, row, col, span.last, cell);
    }
  }

  // The cursor's row is always shown, but beside another program's output,
  // where it may lie below the window's last row.
  const int cursor_row = At(screen.CursorRow());
  writer_.MoveTo(window_rows_ > 0 ? std::min(cursor_row, window_rows_) : cursor_row,
                 screen.CursorCol());
  if (show_cursor) writer_.ShowCursor(true);
  return writer_.TakeOutput();
}

}  // namespace pw::platform::terminal
