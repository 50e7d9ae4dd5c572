#include <algorithm>
#include <cstdio>

#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  while (const auto next = platform::NextUtf8(utf8)) {
    utf8.remove_prefix(next->length);
    ++width;
  }
  return width;
}

void Console::Line(std::string_view text) {
  if (broken_off_) return;
  // A line wider than the screen goes on over the rows below it.
  const std::size_t rows =
      std::max<std::size_t>(1, (DisplayWidth(text) + kScreenColumns - 1) / kScreenColumns);
  if (paged_ && rows_on_page_ > 0 && rows_on_page_ + rows > kPageRows) {
    std::fputs("Press any key to continue . . .", stdout);
    std::fflush(stdout);
    if (ReadOneKey() == 3) {  // Ctrl+C
      std::fputs("^C\n", stdout);
      broken_off_ = true;
      return;
    }
    std::fputs("\n", stdout);
    rows_on_page_ = 0;
  }
  // A control character (one a host name may hold) would act on the
  // terminal instead of showing.
  for (const char c : text) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    std::fputc(control ? '?' : c, stdout);
  }
  std::fputc('\n', stdout);
  rows_on_page_ += rows;
}

}  // namespace pw::interpreter
