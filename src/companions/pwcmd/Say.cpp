#include <cstdio>

#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {

void Say(std::string_view message) {
  std::fflush(stdout);  // what was listed so far comes first
  if (const platform::LocaleText* charset = TerminalCharset(STDERR_FILENO)) {
    std::fputs(charset->FromUtf8(message).c_str(), stderr);
  } else {
    std::fwrite(message.data(), 1, message.size(), stderr);
  }
  std::fputs("\n", stderr);
}

}  // namespace pw::interpreter
