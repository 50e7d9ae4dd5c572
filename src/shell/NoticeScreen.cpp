/*
 * Builds an 18-row framed notice in memory, writes it from row 6 down in the colours current at
 * the time, and waits for a key. It serves both the About entry and the way out in QuitProgram, so
 * it changes neither the colours nor the menu state.
 */
#include <array>
#include <string>
#include <string_view>

#include "shell/Shell.h"

namespace pw {

namespace {

constexpr int kWidth = 80;
constexpr int kTopRow = 6;
constexpr std::string_view kPrompt = "Press any key to continue....";
constexpr int kPromptColumn = 28;

// One framed row: the double edges in columns 1 and 80, the text from the
// given column. Every text ends before column 80.
std::string FramedRow(int column, std::string_view text) {
  // Starting from 80 blanks keeps the right edge in column 80 whatever the length of the text.
  std::string row(kWidth, ' ');
  row.front() = '\xBA';
  row.back() = '\xBA';
  // Columns count from 1 and string positions from 0: column 31 is position 30. As many blanks go
  // as characters come in, so the row stays 80 wide.
  row.replace(column - 1, text.size(), text);
  return row;
}

std::string EdgeRow(char left, char right) {
  std::string row(kWidth, '\xC4');
  row.front() = left;
  row.back() = right;
  return row;
}

}  // namespace

void NoticeScreen(Program& program) {
  const std::array<std::string, 18> rows = {
      EdgeRow('\xD6', '\xB7'),
      FramedRow(2, ""),
      FramedRow(31, "About Paperwren"),
      FramedRow(2, ""),
      FramedRow(4, "Paperwren crunches text documents and prints them. This menu is its front"),
      FramedRow(4, "end: files, directories, the DOS shell, the printer and your settings."),
      FramedRow(2, ""),
      FramedRow(28, "Paperwren, Version 4.0"),
      FramedRow(28, "The Premium Document Cruncher"),
      FramedRow(28, "for modern terminals"),
      FramedRow(2, ""),
      FramedRow(4, "The manual is one choice away: Help, Read manual."),
      FramedRow(2, ""),
      FramedRow(4, "Your colours are kept in COLOR.DAT and your settings in PAPRWREN.CFG,"),
      FramedRow(4, "both in the home directory that the PAPRWREN variable names."),
      FramedRow(2, ""),
      FramedRow(kPromptColumn, kPrompt),
      EdgeRow('\xD3', '\xBD'),
  };
  platform::Screen& screen = program.pc.screen;
  screen.Locate(kTopRow, 1);
  // The last row is left out here and written without a line end, so the cursor stays on row 23
  // until it is placed at row 22, column 57 (28 + 29).
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) screen.WriteLine(rows[i]);
  screen.Write(rows.back());
  // The cursor just after the prompt, on the row above the bottom edge.
  screen.Locate(kTopRow + static_cast<int>(rows.size()) - 2,
                kPromptColumn + static_cast<int>(kPrompt.size()));
  program.pc.keyboard.WaitForKey();
}

}  // namespace pw
