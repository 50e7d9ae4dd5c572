/*
 * Copies the text and shifts a-z by their distance from A-Z, whatever the locale.
 */
#include "platform/runtime/UpperCase.h"

namespace pw::platform {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

}  // namespace pw::platform
