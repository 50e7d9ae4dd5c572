/*
 * Makes text one word for the interpreter: plain or empty text returns unchanged, while a"b
 * becomes "a""b".
 */
#include "dos/DosCommands.h"

namespace pw {

std::string InterpreterWord(const std::string& text) {
  if (text.find_first_of(" \t<>|\"") == std::string::npos) return text;
  std::string word = "\"";
  for (const char c : text) word += c == '"' ? std::string("\"\"") : std::string(1, c);
  return word + "\"";
}

}  // namespace pw
