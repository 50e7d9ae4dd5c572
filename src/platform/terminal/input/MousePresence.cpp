#include "platform/terminal/input/MousePresence.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace pw::platform::terminal {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// TERM is one of these names or a variant of one ("xterm-256color",
// "screen.xterm-256color", "rxvt-unicode").
bool ReportsMouse(std::string_view term) {
  static constexpr std::string_view kFamilies[] = {"xterm", "screen", "tmux", "rxvt",  "alacritty",
                                                   "kitty", "foot",   "wezterm", "vte"};
  return std::any_of(std::begin(kFamilies), std::end(kFamilies), [&](std::string_view family) {
    return term.starts_with(family) &&
           (term.size() == family.size() || term[family.size()] == '-' || term[family.size()] == '.');
  });
}

}  // namespace

bool WantsMouseDriver(const std::optional<std::string>& pwmouse, const std::optional<std::string>& term) {
  const std::string setting = Lower(pwmouse.value_or("auto"));
  if (setting == "on") return true;
  if (setting == "off") return false;
  return ReportsMouse(Lower(term.value_or("")));
}

}  // namespace pw::platform::terminal
