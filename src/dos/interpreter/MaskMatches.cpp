#include "platform/CodePage437.h"
#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

std::u32string Folded(std::string_view utf8) {
  std::u32string text;
  while (const auto next = platform::NextUtf8(utf8)) {
    char32_t c = next->code;
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    text += c;
    utf8.remove_prefix(next->length);
  }
  return text;
}

bool Matches(std::u32string_view mask, std::u32string_view name) {
  // Classic wildcard walk: on a mismatch, let the last "*" take one more
  // character and try again from there.
  std::size_t m = 0, n = 0;
  std::size_t star = std::u32string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == U'*') {
      star = m++;
      resume = n;
    } else if (star != std::u32string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  const std::u32string folded_mask = Folded(mask);
  const std::u32string folded_name = Folded(name);
  if (Matches(folded_mask, folded_name)) return true;
  // A name without an extension has an empty one, which ".*" takes.
  const std::u32string_view any_extension = U".*";
  return folded_mask.ends_with(any_extension) && folded_name.find(U'.') == std::u32string::npos &&
         Matches(std::u32string_view(folded_mask).substr(0, folded_mask.size() - 2), folded_name);
}

}  // namespace pw::interpreter
