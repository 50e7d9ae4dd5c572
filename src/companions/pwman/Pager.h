#pragma once
// The manual as pages: which line stands at the top of the page, and where
// the last search found its text.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "companions/manual/ManualText.h"

namespace pw::manual {

struct Match {
  int line = 0;    // 0-based
  int column = 0;  // 0-based, in the line's text
  int length = 0;
  bool operator==(const Match&) const = default;
};

class Pager {
 public:
  Pager(std::span<const ManualLine> lines, int page_rows) : lines_(lines), page_rows_(page_rows) {}

  std::span<const ManualLine> lines() const { return lines_; }
  int top() const { return top_; }
  int page_rows() const { return page_rows_; }
  // Another height of page: the top line stays, as far as the end of the
  // text allows.
  void SetPageRows(int rows);
  // The top of the last page: the last line stands on the page's last row.
  int LastTop() const;

  // Moves the page by rows (negative: towards the start), within the text.
  void ScrollBy(int rows);
  void ToStart() { top_ = 0; }
  void ToEnd() { top_ = LastTop(); }

  // Looks for text, letters in either case: forward from the top of the
  // page on and round the end to the start, or backward from the line above
  // the page and round the start to the end; a page with the place found at
  // its top (as near as the end allows). False when the text is nowhere.
  bool Find(std::string_view text, bool backward = false);
  // The next place of the last search's text after the last one found, in
  // the search's own direction, and the next one the other way.
  bool FindNext();
  bool FindPrevious();
  const std::optional<Match>& match() const { return match_; }
  const std::string& search() const { return search_; }
  bool backward() const { return backward_; }

 private:
  bool FindAgain(bool backward);
  bool FindFrom(int line, int column);
  // The last place that starts before column in line, then in the lines
  // above it, round the start to the end.
  bool FindBefore(int line, int column);
  void Show(Match match);

  std::span<const ManualLine> lines_;
  int page_rows_;
  int top_ = 0;
  std::string search_;
  bool backward_ = false;
  std::optional<Match> match_;
};

}  // namespace pw::manual
