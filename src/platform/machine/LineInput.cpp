#include "platform/machine/LineInput.h"

#include <optional>
#include <vector>

#include "platform/runtime/Failure.h"
#include "platform/runtime/Numbers.h"

namespace pw::platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where a typed character was echoed; rows move up as the screen scrolls.
struct EchoPosition {
  int row;
  int col;
  long scrolls;
};

EchoPosition NextEchoPosition(const Screen& screen) {
  if (!screen.WrapPending()) return {screen.CursorRow(), screen.CursorCol(), screen.ScrollCount()};
  // The character goes to column 1 of the next row; on row 25 that row is
  // made by the scroll the write is about to do.
  if (screen.CursorRow() == Screen::kRows) return {Screen::kRows, 1, screen.ScrollCount() + 1};
  return {screen.CursorRow() + 1, 1, screen.ScrollCount()};
}

std::optional<std::string> TakeTextField(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  std::string field;
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) return std::string(line.substr(pos + 1));
    field = line.substr(pos + 1, close - pos - 1);
    pos = close + 1;
  } else {
    const std::size_t comma = line.find(',', pos);
    if (comma != std::string_view::npos) return std::nullopt;  // a second field
    field = line.substr(pos);
    while (!field.empty() && IsBlank(field.back())) field.pop_back();
    pos = line.size();
  }
  for (; pos < line.size(); ++pos) {
    if (!IsBlank(line[pos])) return std::nullopt;
  }
  return field;
}

std::optional<std::int16_t> TakeNumber(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos) return std::int16_t{0};
  const auto value = ParseWholeNumber(line);
  if (!value) return std::nullopt;
  try {
    return ToInt16(*value);
  } catch (const Failure&) {  // a number that does not fit is asked again
    return std::nullopt;
  }
}

template <class Take>
auto Prompted(Screen& screen, Keyboard& keyboard, std::string_view prompt, AfterEnter after,
              Take take) {
  for (;;) {
    screen.Write(prompt);
    const std::string line = ReadLine(screen, keyboard, after);
    if (auto value = take(line)) return *value;
    if (after == AfterEnter::kStayOnRow) screen.WriteLine();
    screen.WriteLine("Redo from start");
  }
}

}  // namespace

std::string ReadLine(Screen& screen, Keyboard& keyboard, AfterEnter after) {
  std::string line;
  std::vector<EchoPosition> echoed;
  screen.SetCursorVisible(true);
  auto erase_last = [&] {
    const EchoPosition at = echoed.back();
    echoed.pop_back();
    line.pop_back();
    const int row = at.row - static_cast<int>(screen.ScrollCount() - at.scrolls);
    if (row < 1) return;  // scrolled off the top
    screen.Locate(row, at.col);
    screen.Write(" ");
    screen.Locate(row, at.col);
  };
  for (;;) {
    const char c = keyboard.ReadKey();
    if (c == 0) {
      keyboard.ReadKey();  // extended keys do not edit the line
      continue;
    }
    if (c == '\r') break;
    if (c == '\b') {
      if (!line.empty()) erase_last();
      continue;
    }
    if (c == 27) {  // Esc clears what was typed
      while (!line.empty()) erase_last();
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 && c != '\t') continue;
    if (line.size() >= kMaxInputLine) continue;
    echoed.push_back(NextEchoPosition(screen));
    line += c;
    screen.Write(c == '\t' ? " " : std::string(1, c));
  }
  screen.SetCursorVisible(false);
  if (after == AfterEnter::kNextRow) screen.WriteLine();
  return line;
}

std::int16_t InputNumber(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                         AfterEnter after) {
  return Prompted(screen, keyboard, prompt, after, TakeNumber);
}

std::string InputText(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                      AfterEnter after) {
  return Prompted(screen, keyboard, prompt, after, TakeTextField);
}

}  // namespace pw::platform
