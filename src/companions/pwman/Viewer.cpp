#include "companions/pwman/Viewer.h"

#include <algorithm>

namespace pw::manual {
namespace {

namespace scan = platform::scan;

constexpr char kEsc = 27;
constexpr char kEnter = 13;
constexpr char kCtrlC = 3;
constexpr char kBackspace = 8;
constexpr char kDelete = 127;
constexpr std::size_t kLongestSearch = 60;
constexpr int kTextColumn = 3;
constexpr int kTextWidth = 76;

constexpr std::string_view kKeyLine =
    "\x18\x19 PgUp PgDn Home End Space: move   / or F: search   N: next   Esc or Q: leave";
constexpr std::string_view kSearchPrompt = "Search for: ";

// The frame's edge with a text in it, "\xB5 text \xC6", at a column
// (0: centred).
std::string Edge(char left, char right, const std::string& text, int column) {
  const std::string label = "\xB5 " + text + " \xC6";
  std::string row(80, '\xCD');
  row.front() = left;
  row.back() = right;
  const int at = column != 0 ? column : (80 - static_cast<int>(label.size())) / 2 + 1;
  row.replace(static_cast<std::size_t>(at - 1), label.size(), label);
  return row;
}

// Text centred in 80 columns.
std::string Centred(std::string_view text) {
  std::string row(80, ' ');
  const std::size_t at = (80 - std::min<std::size_t>(text.size(), 80)) / 2;
  row.replace(at, std::min<std::size_t>(text.size(), 80), text.substr(0, 80));
  return row;
}

}  // namespace

void Viewer::Take(platform::Key key) {
  notice_.clear();
  if (typing_) {
    TypeSearch(key);
  } else {
    Browse(key);
  }
}

void Viewer::Wheel(int steps) {
  notice_.clear();
  pager_.ScrollBy(steps * kWheelRows);
}

void Viewer::Browse(platform::Key key) {
  if (key.Extended()) {
    switch (key.scan) {
      case scan::kUp: pager_.ScrollBy(-1); break;
      case scan::kDown: pager_.ScrollBy(1); break;
      case scan::kPgUp: pager_.ScrollBy(-kPageRows); break;
      case scan::kPgDn: pager_.ScrollBy(kPageRows); break;
      case scan::kHome: pager_.ToStart(); break;
      case scan::kEnd: pager_.ToEnd(); break;
      default: break;
    }
    return;
  }
  switch (key.ch) {
    case kEsc: case 'q': case 'Q': case kCtrlC: left_ = true; break;
    case ' ': pager_.ScrollBy(kPageRows); break;
    case '/': case 'f': case 'F': typing_.emplace(); break;
    case 'n': case 'N': Search(true); break;
    default: break;
  }
}

void Viewer::TypeSearch(platform::Key key) {
  if (key.Extended()) return;
  std::string& text = *typing_;
  if (key.ch == kEsc) {
    typing_.reset();
  } else if (key.ch == kEnter) {
    Search(false);
  } else if (key.ch == kBackspace || key.ch == kDelete) {
    if (!text.empty()) text.pop_back();
  } else if (key.ch >= ' ' && text.size() < kLongestSearch) {
    text += static_cast<char>(key.ch);
  }
}

void Viewer::Search(bool next) {
  std::string text = next ? pager_.search() : *typing_;
  typing_.reset();
  if (text.empty()) {
    if (next) notice_ = "Press / or F to search first";
    return;
  }
  const bool found = next ? pager_.FindNext() : pager_.Find(text);
  if (!found) notice_ = "Not found: " + text;
}

void Viewer::Draw(platform::Screen& screen) const {
  const int fore = colors_.fore, back = colors_.back;
  // Headings stand out in the bright form of the text colour, and a place
  // found in the menu bar's highlight.
  const int heading = fore < 8 ? fore + 8 : 15;
  screen.SetCursorVisible(false);

  screen.SetColors(fore, back);
  screen.Locate(1, 1);
  screen.Write(Edge('\xC9', '\xBB', title_, 0));

  const auto lines = pager_.lines();
  const std::optional<Match>& match = pager_.match();
  for (int row = 0; row < kPageRows; ++row) {
    const int index = pager_.top() + row;
    const bool there = index < static_cast<int>(lines.size());
    std::string text = there ? std::string(lines[index].text) : std::string();
    text.resize(kTextWidth, ' ');
    screen.SetColors(fore, back);
    screen.Locate(row + 2, 1);
    screen.Write("\xBA ");
    screen.SetColors(there && lines[index].heading ? heading : fore, back);
    screen.Write(text);
    screen.SetColors(fore, back);
    screen.Write(" \xBA");
    if (match && match->line == index && match->column < kTextWidth) {
      screen.SetColors(15, fore);
      screen.Locate(row + 2, kTextColumn + match->column);
      screen.Write(text.substr(match->column, std::min(match->length, kTextWidth - match->column)));
    }
  }

  const int count = static_cast<int>(lines.size());
  const int last = std::min(pager_.top() + kPageRows, count);
  const std::string place = "Lines " + std::to_string(count == 0 ? 0 : pager_.top() + 1) + "-" +
                            std::to_string(last) + " of " + std::to_string(count);
  screen.SetColors(fore, back);
  screen.Locate(24, 1);
  // The place ends in column 76, three columns of edge before the corner.
  screen.Write(Edge('\xC8', '\xBC', place, 73 - static_cast<int>(place.size())));

  screen.SetColors(15, fore);
  screen.Locate(25, 1);
  if (typing_) {
    std::string prompt = " " + std::string(kSearchPrompt) + *typing_;
    const int cursor = static_cast<int>(prompt.size()) + 1;
    prompt.resize(80, ' ');
    screen.Write(prompt);
    screen.Locate(25, cursor);
    screen.SetCursorVisible(true);
  } else {
    screen.Write(Centred(notice_.empty() ? kKeyLine : std::string_view(notice_)));
    // The cursor on the top line shown, where a screen reader starts.
    screen.Locate(2, kTextColumn);
  }
}

}  // namespace pw::manual
