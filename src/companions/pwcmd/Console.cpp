#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>

#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {
namespace {

// Whether a character would act on the terminal instead of showing.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

const platform::LocaleText* TerminalCharset(int fd) {
  static const platform::LocaleText charset;
  return !charset.utf8() && ::isatty(fd) ? &charset : nullptr;
}

std::size_t DisplayWidth(std::string_view utf8) {
  if (platform::IsPrintableAscii(utf8)) return utf8.size();
  std::size_t width = 0;
  while (const auto next = platform::NextUtf8(utf8)) {
    utf8.remove_prefix(next->length);
    ++width;
  }
  // If decoding stops early, each leftover byte counts as one column.
  return width + utf8.size();
}

Console::Console(bool paged) : paged_(paged), charset_(TerminalCharset(STDOUT_FILENO)) {
  if (paged_) MeasureWindow();
}

void Console::MeasureWindow() {
  winsize window{};
  const bool told = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0;
  // The PC's 25 rows held 23 lines a page: the prompt's row and the row
  // the next page starts on are kept free.
  page_rows_ = told && window.ws_row > 0 ? std::max<std::size_t>(window.ws_row, 3) - 2 : kPageRows;
  columns_ = told && window.ws_col > 0 ? window.ws_col : kScreenColumns;
}

void Console::Line(std::string_view text) {
  if (broken_off_) return;
  // Printable ASCII, the most of every listing, shows as it is.
  const bool plain = platform::IsPrintableAscii(text);
  // A line wider than the screen goes on over the rows below it.
  const std::size_t width = plain ? text.size() : DisplayWidth(text);
  const std::size_t rows = std::max<std::size_t>(1, (width + columns_ - 1) / columns_);
  if (paged_ && rows_on_page_ > 0 && rows_on_page_ + rows > page_rows_) {
    std::fputs("Press any key to continue . . .", stdout);
    std::fflush(stdout);
    if (ReadOneKey() == 3) {  // Ctrl+C
      std::fputs("^C\n", stdout);
      broken_off_ = true;
      return;
    }
    std::fputs("\n", stdout);
    rows_on_page_ = 0;
    MeasureWindow();  // the window may have changed meanwhile
  }
  if (plain) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    rows_on_page_ += rows;
    return;
  }
  buffer_.clear();
  while (!text.empty()) {
    const auto next = platform::NextUtf8(text);
    const std::size_t length = next ? next->length : 1;
    const bool malformed = !next || (next->code == U'\uFFFD' && !text.starts_with("\xEF\xBF\xBD"));
    if (malformed || IsControl(next->code)) {
      buffer_ += '?';
    } else {
      buffer_.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  if (charset_ != nullptr) buffer_ = charset_->FromUtf8(buffer_);
  buffer_ += '\n';
  std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
  rows_on_page_ += rows;
}

}  // namespace pw::interpreter
