/*
 * Looks up a variable and returns a copy, so an absent name differs from an empty value.
 */
#include "platform/runtime/Environment.h"

namespace pw::platform {

std::optional<std::string> Environment::Get(std::string_view name) const {
  const auto found = variables_.find(std::string(name));
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

}  // namespace pw::platform
