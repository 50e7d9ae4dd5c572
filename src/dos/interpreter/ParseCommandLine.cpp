/*
 * Takes a command line apart in one pass from front to back. The helpers share one view of the
 * text, passed by reference, and each drops from its front what it has used, so the loop ends when
 * nothing is left. Words and redirections go to separate lists, each in the order typed.
 */
#include "platform/Failure.h"
#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsRedirect(char c) { return c == '>' || c == '<'; }

// One word from the front of rest: text up to a blank or a redirection sign,
// with quoted stretches kept whole and their quotes dropped.
std::string TakeWord(std::string_view& rest) {
  std::string word;
  bool quoted = false;
  while (!rest.empty()) {
    const char c = rest.front();
    // The sign stays in rest for the caller: dir>out gives the word dir, then a redirection to
    // out. A quote left open runs to the end of the line.
    if (!quoted && (IsBlank(c) || IsRedirect(c))) break;
    rest.remove_prefix(1);
    if (c == '"') {
      quoted = !quoted;
    } else {
      word += c;
    }
  }
  return word;
}

void SkipBlanks(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
}

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
  CommandLine parsed;
  std::string_view rest = line;
  for (SkipBlanks(rest); !rest.empty(); SkipBlanks(rest)) {
    if (!IsRedirect(rest.front())) {
      const bool quoted = rest.front() == '"';
      std::string word = TakeWord(rest);
      if (!word.empty() || quoted) parsed.words.push_back(std::move(word));
      continue;
    }
    Redirection redirection{Redirection::Kind::kInput, {}};
    // Tested before the single sign; otherwise the second ">" would end an empty target and give a
    // syntax error.
    if (rest.starts_with(">>")) {
      redirection.kind = Redirection::Kind::kAppend;
      rest.remove_prefix(2);
    } else {
      if (rest.front() == '>') redirection.kind = Redirection::Kind::kOutput;
      rest.remove_prefix(1);
    }
    SkipBlanks(rest);
    redirection.target = TakeWord(rest);
    if (redirection.target.empty()) throw platform::Failure("Syntax error");
    parsed.redirections.push_back(std::move(redirection));
  }
  return parsed;
}

}  // namespace pw::interpreter
