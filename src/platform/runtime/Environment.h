#pragma once
// The environment the program was started with, as name/value pairs.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pw::platform {

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string> variables)
      : variables_(std::move(variables)) {}
  // Names are compared exactly.
  std::optional<std::string> Get(std::string_view name) const;
  void Set(const std::string& name, const std::string& value) { variables_[name] = value; }
  const std::map<std::string, std::string>& Variables() const { return variables_; }

 private:
  std::map<std::string, std::string> variables_;
};

}  // namespace pw::platform
