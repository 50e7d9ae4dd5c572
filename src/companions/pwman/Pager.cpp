/*
 * Scrolls a page over the manual's lines and searches them in both directions, going round at the
 * ends. Scrolling and matches both keep the top line between zero and LastTop. A search stores its
 * text, direction and match, so a repeat goes on from that match, or from the top line without
 * one.
 */
#include "companions/pwman/Pager.h"

#include <algorithm>
#include <cctype>

namespace pw::manual {
namespace {

// Where needle stands in the line at or after column, letters in either
// case; npos when it does not.
std::size_t FindIgnoringCase(std::string_view line, std::string_view needle, std::size_t column) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  if (column > line.size()) return std::string_view::npos;
  const auto found = std::search(line.begin() + static_cast<std::ptrdiff_t>(column), line.end(),
                                 needle.begin(), needle.end(), same);
  return found == line.end() ? std::string_view::npos
                             : static_cast<std::size_t>(found - line.begin());
}

}  // namespace

// 100 lines and 20 rows give 80; a text shorter than the page gives 0.
int Pager::LastTop() const { return std::max(0, static_cast<int>(lines_.size()) - page_rows_); }

void Pager::ScrollBy(int rows) { top_ = std::clamp(top_ + rows, 0, LastTop()); }

void Pager::SetPageRows(int rows) {
  page_rows_ = rows;
  // A taller page lowers LastTop, so the top is clamped again: at top 80 of 100 lines, 30 rows
  // bring it to 70.
  ScrollBy(0);
}

bool Pager::Find(std::string_view text, bool backward) {
  search_ = text;
  backward_ = backward;
  match_.reset();
  // Backward from column 0 skips the top line itself until the search has gone round.
  return backward ? FindBefore(top_, 0) : FindFrom(top_, 0);
}

bool Pager::FindNext() { return FindAgain(backward_); }
bool Pager::FindPrevious() { return FindAgain(!backward_); }

bool Pager::FindAgain(bool backward) {
  if (search_.empty()) return false;
  if (!match_) return backward ? FindBefore(top_, 0) : FindFrom(top_, 0);
  // One column on, not a whole match, so overlapping matches count: "aa" in "aaa" is found at 0,
  // then 1.
  return backward ? FindBefore(match_->line, match_->column)
                  : FindFrom(match_->line, match_->column + 1);
}

bool Pager::FindFrom(int line, int column) {
  if (search_.empty() || lines_.empty()) return false;
  const int count = static_cast<int>(lines_.size());
  // Every line once, the first from column on, and the first again from its
  // start after going round.
  for (int step = 0; step <= count; ++step) {
    const int at = (line + step) % count;
    const std::size_t from = step == 0 ? static_cast<std::size_t>(column) : 0;
    const std::size_t found = FindIgnoringCase(lines_[at].text, search_, from);
    if (found == std::string_view::npos) continue;
    Show({at, static_cast<int>(found), static_cast<int>(search_.size())});
    return true;
  }
  return false;
}

bool Pager::FindBefore(int line, int column) {
  if (search_.empty() || lines_.empty()) return false;
  const int count = static_cast<int>(lines_.size());
  // Every line once, the first before column, and the first again in full
  // after going round.
  for (int step = 0; step <= count; ++step) {
    // The remainder of a negative number is negative, so count is added: line -1 of 10 becomes 9.
    const int at = ((line - step) % count + count) % count;
    const std::string_view text = lines_[at].text;
    const std::size_t before = step == 0 ? static_cast<std::size_t>(column) : text.size() + 1;
    std::size_t last = std::string_view::npos;
    for (std::size_t found = FindIgnoringCase(text, search_, 0);
         found != std::string_view::npos && found < before;
         found = FindIgnoringCase(text, search_, found + 1)) {
      last = found;
    }
    if (last == std::string_view::npos) continue;
    Show({at, static_cast<int>(last), static_cast<int>(search_.size())});
    return true;
  }
  return false;
}

void Pager::Show(Match match) {
  match_ = match;
  top_ = std::min(match.line, LastTop());
}

}  // namespace pw::manual
