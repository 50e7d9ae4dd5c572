/*
 * Turns screen cells into UTF-8 text in which runs of unusual attributes are bracketed and named
 * by a one-character key. The key table is passed from row to row and grows as new attributes turn
 * up, so one key means the same attribute throughout a dump. The table is printed last, once every
 * row has added its keys.
 */
#include "platform/headless/ScreenDump.h"

#include "platform/runtime/CodePage437.h"

namespace pw::platform::headless {
namespace {

// An attribute keeps the key it has, including one the caller chose beforehand. When all 62
// characters are taken the result is '?', which is not entered in the table, so several attributes
// may share it.
char KeyFor(std::uint8_t attr, AttributeKeys& keys) {
  for (const auto& [key, value] : keys) {
    if (value == attr) return key;
  }
  for (char key : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")) {
    if (!keys.contains(key)) {
      keys[key] = attr;
      return key;
    }
  }
  return '?';
}

std::string Glyph(std::uint8_t code) {
  // Braces and the backslash are escaped so that marked rows read back.
  if (code == '{' || code == '}' || code == '\\')
    return std::string("\\") + static_cast<char>(code);
  return GlyphUtf8(code);
}

}  // namespace

std::string RowText(const Screen& screen, int row, int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col) text += GlyphUtf8(screen.At(row, col).ch);
  return text;
}

std::string MarkedRow(const Screen& screen, int row, std::uint8_t default_attr, AttributeKeys& keys,
                      int first, int last, bool visible) {
  std::string text;
  std::optional<std::uint8_t> run;  // the attribute of the open run
  for (int col = first; col <= last; ++col) {
    const Cell cell = visible ? screen.Visible(row, col) : screen.At(row, col);
    // Compares with the open run, or with the default when none is open. With default 7,
    // attributes 7, 31, 31, 7 under "abcd" give "a{A:bc}d"; a change between two unusual
    // attributes closes one run and opens the next.
    if (cell.attr != run.value_or(default_attr)) {
      if (run) text += '}';
      run.reset();
      if (cell.attr != default_attr) {
        text += '{';
        text += KeyFor(cell.attr, keys);
        text += ':';
        run = cell.attr;
      }
    }
    text += Glyph(cell.ch);
  }
  // A run that reaches the last column is still open here.
  if (run) text += '}';
  return text;
}

std::string DescribeAttribute(std::uint8_t attr) {
  // The low four bits are the foreground and all four high bits the background: 0x1F gives "15 on
  // 1", 0x87 "7 on 8".
  return std::to_string(attr & 15) + " on " + std::to_string(attr >> 4);
}

std::string DumpScreen(const Screen& screen, std::uint8_t default_attr) {
  AttributeKeys keys;
  std::string dump;
  for (int row = 1; row <= Screen::kRows; ++row) {
    dump += MarkedRow(screen, row, default_attr, keys) + "\n";
  }
  dump += "default: " + DescribeAttribute(default_attr) + "\n";
  for (const auto& [key, attr] : keys)
    dump += std::string(1, key) + ": " + DescribeAttribute(attr) + "\n";
  return dump;
}

}  // namespace pw::platform::headless
