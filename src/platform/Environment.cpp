/*
 * Copies the process's variables into a map once, so later lookups read that copy and not the live
 * environment.
 */
#include "platform/Environment.h"

#include <unistd.h>

namespace pw::platform {

Environment Environment::OfProcess() {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // The first equals sign ends the name: A=b=c gives A the value b=c. Of duplicate names,
    // emplace keeps the first.
    variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return Environment(std::move(variables));
}

std::optional<std::string> Environment::Get(std::string_view name) const {
  const auto found = variables_.find(std::string(name));
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

}  // namespace pw::platform
