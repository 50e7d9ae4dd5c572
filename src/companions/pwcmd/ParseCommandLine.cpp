/*
 * Cuts a command line into the commands of a pipeline, each with its words and redirections, in
 * one pass. The helpers take blanks and words off the front of a view of the unread text. A
 * missing command beside a pipe or a missing redirection target ends the parse with a Failure.
 */
#include "companions/pwcmd/Interpreter.h"
#include "platform/runtime/Failure.h"

namespace pw::interpreter {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSign(char c) { return c == '>' || c == '<' || c == '|'; }

// One word from the front of rest: text up to a blank, a redirection or a
// pipe, with quoted stretches kept whole and their quotes dropped; inside
// quotes two quotes stand for one.
std::string TakeWord(std::string_view& rest) {
  std::string word;
  bool quoted = false;
  while (!rest.empty()) {
    const char c = rest.front();
    // An unclosed quote takes the rest of the line, blanks and signs included.
    if (!quoted && (IsBlank(c) || IsSign(c))) break;
    rest.remove_prefix(1);
    if (c != '"') {
      word += c;
    } else if (quoted && !rest.empty() && rest.front() == '"') {
      word += c;
      rest.remove_prefix(1);
    } else {
      quoted = !quoted;
    }
  }
  return word;
}

void SkipBlanks(std::string_view& rest) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
}

}  // namespace

std::vector<CommandLine> ParseCommandLine(std::string_view line) {
  // An empty line still gives one command, with no words.
  std::vector<CommandLine> pipeline(1);
  std::string_view rest = line;
  for (SkipBlanks(rest); !rest.empty(); SkipBlanks(rest)) {
    // Fetched anew each round: adding a command may move the others.
    CommandLine& parsed = pipeline.back();
    if (rest.front() == '|') {
      if (parsed.words.empty() && parsed.redirections.empty())
        throw platform::Failure("Syntax error");
      rest.remove_prefix(1);
      pipeline.emplace_back();
      continue;
    }
    if (!IsSign(rest.front())) {
      // Noted before TakeWord drops the quotes, so that "" stays an empty word.
      const bool quoted = rest.front() == '"';
      std::string word = TakeWord(rest);
      if (!word.empty() || quoted) parsed.words.push_back(std::move(word));
      continue;
    }
    Redirection redirection{Redirection::Kind::kInput, {}};
    if (rest.starts_with(">>")) {
      redirection.kind = Redirection::Kind::kAppend;
      rest.remove_prefix(2);
    } else {
      if (rest.front() == '>') redirection.kind = Redirection::Kind::kOutput;
      rest.remove_prefix(1);
    }
    SkipBlanks(rest);
    redirection.target = TakeWord(rest);
    // TakeWord stops at once at a sign, so "dir > | more" fails here as "dir >" does.
    if (redirection.target.empty()) throw platform::Failure("Syntax error");
    parsed.redirections.push_back(std::move(redirection));
  }
  if (pipeline.size() > 1 && pipeline.back().words.empty() &&
      pipeline.back().redirections.empty()) {
    throw platform::Failure("Syntax error");
  }
  return pipeline;
}

}  // namespace pw::interpreter
