#include "companions/pwman/Pager.h"

#include <algorithm>
#include <cctype>

namespace pw::manual {
namespace {

// Where needle stands in the line at or after column, letters in either
// case; npos when it does not.
std::size_t FindIgnoringCase(std::string_view line, std::string_view needle, std::size_t column) {
  const auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  if (column > line.size()) return std::string_view::npos;
  const auto found = std::search(line.begin() + static_cast<std::ptrdiff_t>(column), line.end(),
                                 needle.begin(), needle.end(), same);
  return found == line.end() ? std::string_view::npos : static_cast<std::size_t>(found - line.begin());
}

}  // namespace

int Pager::LastTop() const { return std::max(0, static_cast<int>(lines_.size()) - page_rows_); }

void Pager::ScrollBy(int rows) { top_ = std::clamp(top_ + rows, 0, LastTop()); }

bool Pager::Find(std::string_view text) {
  search_ = text;
  match_.reset();
  return FindFrom(top_, 0);
}

bool Pager::FindNext() {
  if (search_.empty()) return false;
  if (!match_) return FindFrom(top_, 0);
  return FindFrom(match_->line, match_->column + 1);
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
    match_ = Match{at, static_cast<int>(found), static_cast<int>(search_.size())};
    top_ = std::min(at, LastTop());
    return true;
  }
  return false;
}

}  // namespace pw::manual
