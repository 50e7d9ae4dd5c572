#pragma once
// One call of the menu bar on a headless machine, with the program's own
// menu table.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "menubar/RunMenuBar.h"
#include "record/Program.h"
#include "shell/Shell.h"
#include "support/TestMachine.h"

namespace pw::test {

// Types keys written as text, with the extended and special keys named in
// angle brackets: "<Right><Down>\r", "<Esc>", "<F1>".
inline void Keys(platform::headless::HeadlessMachine& machine, std::string_view keys) {
  namespace scan = platform::scan;
  static const std::map<std::string, std::uint8_t, std::less<>> kNamed = {
      {"Up", scan::kUp},     {"Down", scan::kDown}, {"Left", scan::kLeft}, {"Right", scan::kRight},
      {"Home", scan::kHome}, {"End", scan::kEnd},   {"PgDn", scan::kPgDn}, {"Del", scan::kDel},
      {"F1", scan::kF1},     {"F10", scan::kF10},
  };
  while (!keys.empty()) {
    const auto close = keys.find('>');
    if (keys.front() == '<' && close != std::string_view::npos) {
      const std::string_view name = keys.substr(1, close - 1);
      if (name == "Esc") {
        machine.Type("\x1b");
      } else {
        machine.Press(kNamed.at(std::string(name)));
      }
      keys.remove_prefix(close + 1);
    } else {
      machine.Type(keys.substr(0, 1));
      keys.remove_prefix(1);
    }
  }
}

struct MenuBarCall {
  explicit MenuBarCall(bool mouse = false) : tm(mouse), program(tm.machine.platform()) {
    program.state.CurrentDir = "C:\\WORK";
    FillMenuTable(program);
  }

  // The choice, or nothing when the bar was still waiting as the script ran out.
  std::optional<int> Run(int menu_start = 0, int entry_start = 1) {
    const ShellState& state = program.state;
    std::int16_t choice = 0;
    const auto outcome = platform::headless::RunHeadless([&] {
      RunMenuBar(tm.machine.platform(), choice, state.MenuTable, fore, back, key_help_line(),
                 static_cast<std::int16_t>(menu_start), static_cast<std::int16_t>(entry_start),
                 tm.machine.platform().mouse_driver ? "YES" : "NO", button);
      return 0;
    });
    if (outcome.kind == platform::headless::RunOutcome::Kind::kInputExhausted) return std::nullopt;
    return choice;
  }

  const std::string& key_help_line() const {
    return help_override ? *help_override : program.state.KeyHelpLine;
  }
  platform::headless::HeadlessMachine& machine() { return tm.machine; }
  const platform::Screen& screen() { return tm.machine.screen(); }

  TestMachine tm;
  Program program;
  std::int16_t fore = 7;
  std::int16_t back = 0;
  std::optional<std::string> help_override;
  std::string button;  // the button state passed in, and as the call left it
};

}  // namespace pw::test
