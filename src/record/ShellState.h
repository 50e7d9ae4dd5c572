#pragma once
// The one program-wide record. Every field starts zero or empty.

#include <array>
#include <cstdint>
#include <string>

namespace pw {

// 8 menus (columns) x 11 rows: row 0 titles, rows 1-9 entries, row 10 the
// help line. Indexed [menu][row].
using MenuTable = std::array<std::array<std::string, 11>, 8>;

struct ShellState {
  pw::MenuTable MenuTable{};
  std::string MouseFound;   // "YES" / "NO"
  std::string ButtonState;  // "UP" / "DOWN" / empty
  std::string CurrentDir;
  std::string CurrentFullName;  // CurrentDir's full DOS name, which the listing names
  std::string MaskInput;
  std::string FileMask;
  std::string KeyHelpLine;
  std::int16_t Choice = 0;
  std::int16_t ForeColor = 0;
  std::int16_t BackColor = 0;
  std::int16_t MenuStart = 0;
  std::int16_t EntryStart = 0;
  std::string StartDir;
  std::string Answer;
  std::string PrinterReset;
  std::string OkKey;
  std::string HomeDir;
  std::int16_t MouseCol = 0;
  std::int16_t MouseRow = 0;
  std::int16_t LineSetting = 0;
  std::int16_t LengthSetting = 0;
  std::int16_t HalfLength = 0;
  std::int16_t ConfigNumber1 = 0;
  std::int16_t ConfigNumber2 = 0;
  std::string ConfigText4;
  std::string ConfigText5;
  std::string ConfigText6;
  std::int16_t ConfigFailed = 0;
  // Said once, on the first menu screen's help line, then emptied.
  std::string StartMessage;
  // Why the command interpreter's last run did nothing, in UTF-8 (it ended
  // as a shell ends that cannot run a program); empty after one that ran.
  std::string InterpreterTrouble;
};

// The way back to the menu that most commands take: it reopens on the File
// menu with its first entry highlighted.
inline void OpenOnFileMenu(ShellState& state) {
  state.MenuStart = 0;
  state.EntryStart = 1;
}

}  // namespace pw
