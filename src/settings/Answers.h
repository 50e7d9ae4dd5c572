#pragma once
// How the settings commands read a one-letter answer.

#include <string_view>

namespace pw {

// Whether the answer, turned to upper case, is exactly this capital letter.
inline bool AnswerIs(std::string_view answer, char capital) {
  return answer.size() == 1 && (answer[0] == capital || answer[0] == capital - 'A' + 'a');
}

}  // namespace pw
