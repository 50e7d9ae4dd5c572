/*
 * Keeps the cells, the cursor and, for each row, the span of columns changed. Write sends
 * printable codes to Put and line feeds to LineEnd, which scrolls on the bottom row; what they
 * alter is recorded through Touch or MarkAllChanged. A renderer collects the spans with
 * TakeChanges and reads the cells through Visible. Rows and columns are 1-based, reduced by one
 * only at the arrays.
 */
#include "platform/machine/Screen.h"

#include <algorithm>

#include "platform/runtime/Numbers.h"

namespace pw::platform {

std::uint8_t Attribute(int foreground, int background) {
  // Colours 14 on 9 give 1 << 4 | 14, which is 0x1E.
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}

Screen::Screen() { MarkAllChanged(); }

void Screen::SetColors(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  pending_wrap_ = false;
}

void Screen::Write(std::string_view text) {
  for (char c : text) {
    switch (static_cast<std::uint8_t>(c)) {
      case 7:
        if (bell_) bell_();
        break;
      case 10:
        LineEnd();
        break;
      case 13:
        col_ = 1;
        pending_wrap_ = false;
        break;
      default:
        Put(static_cast<std::uint8_t>(c));
    }
  }
}

void Screen::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void Screen::WriteNumber(int value) { Write(NumberText(value)); }

void Screen::Clear() {
  const Cell blank{' ', Attribute(foreground_, background_)};
  for (auto& row : cells_) row.fill(blank);
  MarkAllChanged();
  row_ = 1;
  col_ = 1;
  pending_wrap_ = false;
}

int Screen::CharAt(int row, int col) const { return At(row, col).ch; }

const Cell& Screen::At(int row, int col) const {
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(col, 1, kCols) - 1];
}

void Screen::SetCursorVisible(bool visible) { cursor_visible_ = visible; }

void Screen::SetPointer(std::optional<CellPosition> pointer) {
  if (pointer == pointer_) return;
  // The cell left behind must be redrawn too, or its inverted copy would stay on display. Touch
  // does not clamp, so the position must lie on the screen.
  if (pointer_) Touch(pointer_->row, pointer_->col, pointer_->col);
  pointer_ = pointer;
  if (pointer_) Touch(pointer_->row, pointer_->col, pointer_->col);
}

Cell Screen::Visible(int row, int col) const {
  Cell cell = At(row, col);
  if (pointer_ && pointer_->row == row && pointer_->col == col) {
    // 0x07 becomes 0x70. The mask also drops the bright bit, so 0x1E becomes 0x61.
    cell.attr = static_cast<std::uint8_t>(~cell.attr & 0x77);
  }
  return cell;
}

std::array<ChangedSpan, Screen::kRows> Screen::TakeChanges() {
  auto changes = changed_;
  changed_.fill(ChangedSpan{});
  return changes;
}

void Screen::MarkAllChanged() { changed_.fill(ChangedSpan{1, kCols}); }

void Screen::Put(std::uint8_t ch) {
  if (pending_wrap_) LineEnd();
  cells_[row_ - 1][col_ - 1] = Cell{ch, Attribute(foreground_, background_)};
  Touch(row_, col_, col_);
  if (col_ == kCols) {
    pending_wrap_ = true;
  } else {
    ++col_;
  }
}

void Screen::LineEnd() {
  pending_wrap_ = false;
  col_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void Screen::ScrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(Cell{' ', Attribute(foreground_, background_)});
  MarkAllChanged();
  ++scrolls_;
}

void Screen::Touch(int row, int first, int last) {
  ChangedSpan& span = changed_[row - 1];
  // A row has one span, so changes in columns 5 and 20 are reported as 5-20, with the untouched
  // cells between.
  if (span.first == 0) {
    span = {first, last};
  } else {
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
  }
}

}  // namespace pw::platform
