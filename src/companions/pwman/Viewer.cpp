/*
 * Turns keys and wheel steps into moves and searches of a Pager, and paints the result on the
 * 80-column screen. Take hands a key to one of three modes: key help, the search being typed, or
 * browsing. Browse is the way into the other two, by setting key_help_ or filling typing_. Draw
 * changes none of this state, so a key's effect shows at the next Draw. Texts are code page 437
 * bytes, one per column, and screen positions count from 1.
 */
#include "companions/pwman/Viewer.h"

#include <algorithm>
#include <utility>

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
// The rows beside the page: the frame's two edges and the key line.
constexpr int kRowsBesidePage = 3;

constexpr std::string_view kKeyLine =
    "\x18\x19 PgUp PgDn: move  / ?: search  n: next  N: previous  h: keys  Esc Q: leave";
constexpr std::string_view kSearchPrompt = "Search for: ";
constexpr std::string_view kBackwardPrompt = "Search backward for: ";

// The key help, framed over the middle of the page: the keys, and what
// they do from this column on.
constexpr std::pair<std::string_view, std::string_view> kKeyHelp[] = {
    {"Keys of the manual", ""},
    {"", ""},
    {"\x18 or k, \x19 or j", "a line up, down"},
    {"PgUp or b, PgDn or Space", "a page up, down"},
    {"Home or g, End or G", "the start, the end"},
    {"/ or F, ?", "search forward, backward"},
    {"n, N", "the next place found, the one"},
    {"", "before (in the search's direction)"},
    {"The mouse wheel", "three lines"},
    {"h", "these keys"},
    {"Esc or Q", "leave the manual"},
    {"", ""},
    {"Any key goes back to the manual.", ""},
};
// The longest key text, "PgUp or b, PgDn or Space", has 24 characters; with the leading blank it
// takes 25 and leaves one blank before the meaning.
constexpr std::size_t kHelpColumn = 26;
constexpr int kHelpRows = static_cast<int>(std::size(kKeyHelp)) + 2;  // with the frame
constexpr int kHelpLeft = 10;
constexpr int kHelpWidth = 62;  // inside the frame
// The table's 13 rows and the frame make 15, just what the smallest page holds (18 - 3). Another
// row in the table needs a larger kMinRows.
static_assert(Viewer::kMinRows - kRowsBesidePage >= kHelpRows, "the key help fits the page");

// The frame's edge with a text in it, "\xB5 text \xC6", at a column
// (0: centred).
std::string Edge(char left, char right, const std::string& text, int column) {
  // The label is four characters longer than its text. A text of 10 gives 14, centred from column
  // (80 - 14) / 2 + 1 = 34.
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
  // Both uses of the minimum matter: the subtraction is unsigned and would wrap for a text longer
  // than 80, and the row must stay 80 wide.
  const std::size_t at = (80 - std::min<std::size_t>(text.size(), 80)) / 2;
  row.replace(at, std::min<std::size_t>(text.size(), 80), text.substr(0, 80));
  return row;
}

}  // namespace

int Viewer::PageRows(int window_rows) {
  // An unknown height counts as 25 rows and gives 22 lines; 20 gives 17, 10 is raised to 18 and
  // gives 15, and 40 is held at 25.
  const int rows = window_rows <= 0 ? platform::Screen::kRows
                                    : std::clamp(window_rows, kMinRows, platform::Screen::kRows);
  return rows - kRowsBesidePage;
}

void Viewer::Take(platform::Key key) {
  // Cleared before the key is handled, so a notice this key causes survives until the next one.
  notice_.clear();
  if (key_help_) {
    // The key that closes the help is used up: Esc here goes back to the page and doesn't leave
    // the manual.
    key_help_ = false;
  } else if (typing_) {
    TypeSearch(key);
  } else {
    Browse(key);
  }
}

void Viewer::Wheel(int steps) {
  notice_.clear();
  key_help_ = false;
  // A search being typed stays open while the page moves, and since a search starts from the page,
  // the wheel also moves its starting point.
  pager_.ScrollBy(steps * kWheelRows);
}

void Viewer::Browse(platform::Key key) {
  if (key.Extended()) {
    switch (key.scan) {
      case scan::kUp:
        pager_.ScrollBy(-1);
        break;
      case scan::kDown:
        pager_.ScrollBy(1);
        break;
      case scan::kPgUp:
        pager_.ScrollBy(-pager_.page_rows());
        break;
      case scan::kPgDn:
        pager_.ScrollBy(pager_.page_rows());
        break;
      case scan::kHome:
        pager_.ToStart();
        break;
      case scan::kEnd:
        pager_.ToEnd();
        break;
      default:
        break;
    }
    // A key with a scan code ends here, known or not, so its character isn't looked at.
    return;
  }
  switch (key.ch) {
    case kEsc:
    case 'q':
    case 'Q':
    case kCtrlC:
      left_ = true;
      break;
    case 'j':
      pager_.ScrollBy(1);
      break;
    case 'k':
      pager_.ScrollBy(-1);
      break;
    case ' ':
      pager_.ScrollBy(pager_.page_rows());
      break;
    case 'b':
      pager_.ScrollBy(-pager_.page_rows());
      break;
    case 'g':
      pager_.ToStart();
      break;
    case 'G':
      pager_.ToEnd();
      break;
    case '/':
    case 'f':
    case 'F':
      StartSearch(false);
      break;
    case '?':
      StartSearch(true);
      break;
    case 'n':
      SearchAgain(false);
      break;
    case 'N':
      SearchAgain(true);
      break;
    case 'h':
    case 'H':
      key_help_ = true;
      break;
    default:
      break;
  }
}

void Viewer::StartSearch(bool backward) {
  // The filled optional is itself the typing mode, even while its text is empty; a new search
  // starts with no text.
  typing_.emplace();
  typing_backward_ = backward;
}

void Viewer::TypeSearch(platform::Key key) {
  if (key.Extended()) return;
  // This reference dies when typing_ is reset, here or in Search, so no branch may use it after
  // that.
  std::string& text = *typing_;
  if (key.ch == kEsc) {
    typing_.reset();
  } else if (key.ch == kEnter) {
    Search();
  } else if (key.ch == kBackspace || key.ch == kDelete) {
    // Erasing in an empty text does nothing; Esc is what gives the search up.
    if (!text.empty()) text.pop_back();
  } else if (key.ch >= ' ' && text.size() < kLongestSearch) {
    text += static_cast<char>(key.ch);
  }
}

void Viewer::Search() {
  // Copied first, because the reset destroys the string.
  const std::string text = *typing_;
  typing_.reset();
  // Enter on an empty text just closes the prompt: the pager isn't asked, so n and N still go by
  // the earlier search.
  if (text.empty()) return;
  if (!pager_.Find(text, typing_backward_)) notice_ = "Not found: " + text;
}

void Viewer::SearchAgain(bool other_way) {
  if (pager_.search().empty()) {
    notice_ = "Press / or ? to search first";
    return;
  }
  // The pager keeps the direction: after a search begun with ?, n goes on towards the start and N
  // towards the end.
  const bool found = other_way ? pager_.FindPrevious() : pager_.FindNext();
  if (!found) notice_ = "Not found: " + pager_.search();
}

void Viewer::DrawKeyHelp(platform::Screen& screen) const {
  // A page of 22 lines puts the 15 rows of help at screen rows 5 to 19; the smallest page, 15
  // lines, is covered from row 2 to row 16.
  const int rows = static_cast<int>(std::size(kKeyHelp));
  // In the middle of the page, the upper row of two.
  const int top = 2 + (pager_.page_rows() - kHelpRows) / 2;
  screen.SetColors(colors_.fore, colors_.back);
  screen.Locate(top, kHelpLeft);
  screen.Write("\xDA" + std::string(kHelpWidth, '\xC4') + "\xBF");
  for (int row = 0; row < rows; ++row) {
    const auto& [keys, meaning] = kKeyHelp[row];
    std::string text = " " + std::string(keys);
    // Rows without a meaning skip this step, which would cut the closing sentence, longer than the
    // key column, at 26 characters.
    if (!meaning.empty()) text.resize(kHelpColumn, ' ');
    text += meaning;
    text.resize(kHelpWidth, ' ');
    screen.Locate(top + 1 + row, kHelpLeft);
    screen.Write("\xB3" + text + "\xB3");
  }
  screen.Locate(top + 1 + rows, kHelpLeft);
  screen.Write("\xC0" + std::string(kHelpWidth, '\xC4') + "\xD9");
  screen.Locate(top + 1, kHelpLeft + 2);  // the cursor on the first key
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
  const int page_rows = pager_.page_rows();
  for (int row = 0; row < page_rows; ++row) {
    const int index = pager_.top() + row;
    // A text shorter than the page leaves rows past its end; they are drawn blank, and this check
    // keeps them from indexing the lines.
    const bool there = index < static_cast<int>(lines.size());
    std::string text = there ? std::string(lines[index].text) : std::string();
    // Pads or cuts to 76, so with a frame character and a blank on either side the row fills 80
    // columns and overwrites what stood there.
    text.resize(kTextWidth, ' ');
    screen.SetColors(fore, back);
    screen.Locate(row + 2, 1);
    screen.Write("\xBA ");
    screen.SetColors(there && lines[index].heading ? heading : fore, back);
    screen.Write(text);
    screen.SetColors(fore, back);
    screen.Write(" \xBA");
    // A place that starts beyond the visible width isn't marked, and one that runs over the edge
    // is cut: column 70 with length 10 shows 6 characters.
    if (match && match->line == index && match->column < kTextWidth) {
      screen.SetColors(15, fore);
      screen.Locate(row + 2, kTextColumn + match->column);
      screen.Write(text.substr(match->column, std::min(match->length, kTextWidth - match->column)));
    }
  }

  const int count = static_cast<int>(lines.size());
  const int last = std::min(pager_.top() + page_rows, count);
  const std::string place = "Lines " + std::to_string(count == 0 ? 0 : pager_.top() + 1) + "-" +
                            std::to_string(last) + " of " + std::to_string(count);
  screen.SetColors(fore, back);
  screen.Locate(page_rows + 2, 1);
  // The place ends in column 76, three columns of edge before the corner.
  screen.Write(Edge('\xC8', '\xBC', place, 73 - static_cast<int>(place.size())));
  // The rows a shorter window leaves out.
  for (int row = page_rows + 3; row < platform::Screen::kRows; ++row) {
    // With a page of 15 lines the bottom edge is on row 17 and rows 18 to 24 are blanked; with 22
    // lines the loop has nothing to do.
    screen.Locate(row, 1);
    screen.Write(std::string(platform::Screen::kCols, ' '));
  }

  screen.SetColors(15, fore);
  screen.Locate(platform::Screen::kRows, 1);
  if (typing_) {
    std::string prompt =
        " " + std::string(typing_backward_ ? kBackwardPrompt : kSearchPrompt) + *typing_;
    // Taken before the padding, while the size still tells where the typed text ends.
    const int cursor = static_cast<int>(prompt.size()) + 1;
    prompt.resize(80, ' ');
    screen.Write(prompt);
    screen.Locate(platform::Screen::kRows, cursor);
    screen.SetCursorVisible(true);
  } else {
    screen.Write(Centred(notice_.empty() ? kKeyLine : std::string_view(notice_)));
    // The cursor on the top line shown, where a screen reader starts.
    screen.Locate(2, kTextColumn);
  }
  // Drawn last, so that it covers the page and its cursor position is the one that stays.
  if (key_help_) DrawKeyHelp(screen);
}

}  // namespace pw::manual
