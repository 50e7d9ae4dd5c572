#include <cstdio>

#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {

void Console::Line(std::string_view text) {
  if (broken_off_) return;
  if (paged_ && lines_on_page_ == kPageLines) {
    std::fputs("Press any key to continue . . .", stdout);
    std::fflush(stdout);
    if (ReadOneKey() == 3) {  // Ctrl+C
      std::fputs("^C\n", stdout);
      broken_off_ = true;
      return;
    }
    std::fputs("\n", stdout);
    lines_on_page_ = 0;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputs("\n", stdout);
  ++lines_on_page_;
}

}  // namespace pw::interpreter
