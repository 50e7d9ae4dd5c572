/*
 * Copies the process's environ into an Environment, splitting each entry at its first "=", so
 * "A=b=c" gives A the value "b=c".
 */
#include "platform/host/ProcessEnvironment.h"

#include <unistd.h>

namespace pw::platform {

Environment ProcessEnvironment() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // With a name listed twice, emplace keeps the first value.
    variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return Environment(std::move(variables));
}

}  // namespace pw::platform
