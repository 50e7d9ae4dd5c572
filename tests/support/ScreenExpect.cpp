/*
 * Compares a screen with expected rows of marked text and explains what differs. ScreenShows
 * splits the text into rows, turns each into cells of a code page 437 byte and an attribute, and
 * checks those cells against the screen. It goes on after a difference, so the report holds the
 * whole block and not just the first wrong row. A row that cannot be parsed ends the comparison at
 * once with a failure of its own.
 */
#include "support/ScreenExpect.h"

#include <optional>
#include <sstream>
#include <vector>

#include "platform/runtime/CodePage437.h"

namespace pw::test {
namespace {

struct ExpectedCell {
  std::uint8_t ch;
  std::uint8_t attr;
};

// Only one newline goes at each end, so empty rows in between still count: "\nab\n\ncd\n" gives
// "ab", "" and "cd", and "cd" stays two rows below "ab".
std::vector<std::string> SplitRows(std::string rows) {
  if (!rows.empty() && rows.front() == '\n') rows.erase(0, 1);
  if (!rows.empty() && rows.back() == '\n') rows.pop_back();
  std::vector<std::string> lines;
  std::stringstream stream(rows);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Parses one marked row; an error text when the row cannot be read.
std::vector<ExpectedCell> ParseRow(std::string_view row, const ScreenExpectation& expected,
                                   std::string& error) {
  std::vector<ExpectedCell> cells;
  std::uint8_t attr = expected.default_attr;  // of the run being read
  while (!row.empty()) {
    // A '{' without a one-byte key and a ':' after it is no marker and is compared as an ordinary
    // character.
    if (row.front() == '{' && row.size() >= 3 && row[2] == ':') {
      const auto key = expected.keys.find(row[1]);
      if (key == expected.keys.end()) {
        error = std::string("no attribute key '") + row[1] + "'";
        return cells;
      }
      attr = key->second;
      row.remove_prefix(3);
      continue;
    }
    // Runs do not nest: '}' goes back to the default attribute, whatever came before, and fills no
    // cell.
    if (row.front() == '}') {
      attr = expected.default_attr;
      row.remove_prefix(1);
      continue;
    }
    // The escaped character is read in this same pass, so it is not tested as a marker. A
    // backslash that ends the row stands for itself.
    if (row.front() == '\\' && row.size() > 1) row.remove_prefix(1);
    const auto next = platform::NextUtf8(row);
    const auto code = next ? platform::CodeOf(next->code) : std::nullopt;
    if (!code) {
      error = "a character that code page 437 lacks";
      return cells;
    }
    cells.push_back({*code, attr});
    // One glyph fills one cell but may take several bytes: '╔' is three in UTF-8.
    row.remove_prefix(next->length);
  }
  return cells;
}

}  // namespace

testing::AssertionResult ScreenShows(const platform::Screen& screen,
                                     const ScreenExpectation& expected) {
  const auto rows = SplitRows(expected.rows);
  auto keys = expected.keys;
  bool same = true;
  std::string report;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = expected.first_row + static_cast<int>(i);
    std::string error;
    std::string_view text = rows[i];
    // "ab |" compares three cells, the blank included, while "a\|" keeps its bar and compares two.
    if (text.size() >= 2 && text.back() == '|' && text[text.size() - 2] != '\\')
      text.remove_suffix(1);
    if (text == "|") text = {};
    const auto cells = ParseRow(text, expected, error);
    if (!error.empty())
      return testing::AssertionFailure() << "expected row " << row << ": " << error;
    // A row below the screen counts as different without its cells being read.
    bool row_same = row <= platform::Screen::kRows;
    for (std::size_t c = 0; row_same && c < cells.size(); ++c) {
      const int col = expected.first_col + static_cast<int>(c);
      if (col > platform::Screen::kCols) {
        row_same = false;
        break;
      }
      const platform::Cell actual =
          expected.visible ? screen.Visible(row, col) : screen.At(row, col);
      if (actual.ch != cells[c].ch || (expected.check_attributes && actual.attr != cells[c].attr)) {
        row_same = false;
      }
    }
    same = same && row_same;
    const int last = expected.first_col + static_cast<int>(cells.size()) - 1;
    report += (row_same ? "  " : "* ") + std::to_string(row) + " expected |" + rows[i] + "|\n";
    // The actual row is shown up to the last expected column, and at least one column wide when no
    // cells were expected.
    if (!row_same && row <= platform::Screen::kRows) {
      report += "  " + std::to_string(row) + "   actual |" +
                platform::headless::MarkedRow(
                    screen, row, expected.default_attr, keys, expected.first_col,
                    std::max(last, expected.first_col), expected.visible) +
                "|\n";
    }
  }
  if (same) return testing::AssertionSuccess();
  report += "default: " + platform::headless::DescribeAttribute(expected.default_attr) + "\n";
  for (const auto& [key, attr] : keys) {
    report += std::string(1, key) + ": " + platform::headless::DescribeAttribute(attr) + "\n";
  }
  return testing::AssertionFailure() << "screen differs:\n" << report;
}

}  // namespace pw::test
