#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {
namespace {

struct NameParts {
  std::string_view name;
  std::string_view extension;
  bool dot = false;
};

// The extension follows the last dot; "." and ".." have none.
NameParts Split(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || text == "." || text == "..") return {text, {}, false};
  return {text.substr(0, dot), text.substr(dot + 1), true};
}

// "*" takes any run, "?" any one character, and at the end of the text a
// "?" takes nothing, as a DOS name's padding would have it. A wildcard is
// always one, also where the name holds the same sign: "*" in "*FOO" is
// matched by a run like any other character.
bool PartMatches(std::string_view mask, std::string_view text) {
  // On a mismatch the last "*" takes one more character and the walk goes
  // on from there.
  std::size_t m = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = t;
    } else if (m < mask.size() && (mask[m] == '?' || mask[m] == text[t])) {
      ++m;
      ++t;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  const std::string folded_mask = platform::FoldCase(mask);
  const std::string folded_name = platform::FoldCase(name);
  NameParts wanted = Split(folded_mask);
  // DIR reads a mask without an extension as one for any extension.
  if (!wanted.dot) wanted.extension = "*";
  const NameParts given = Split(folded_name);
  return PartMatches(wanted.name, given.name) && PartMatches(wanted.extension, given.extension);
}

}  // namespace pw::interpreter
