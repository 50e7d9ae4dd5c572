#include "menubar/MenuBar.h"

namespace pw {

// Repeated presses of a letter that begins several titles visit them in turn.
int FindHotKey(const MenuBarState& state, char key) {
  const std::string& keys = state.HotKeys;
  if (state.SearchPos != 0) {
    const auto after = keys.find(key, static_cast<std::size_t>(state.SearchPos));
    if (after != std::string::npos) return static_cast<int>(after) + 1;
  }
  const auto first = keys.find(key);
  return first == std::string::npos ? 0 : static_cast<int>(first) + 1;
}

}  // namespace pw
