#pragma once
// A terminal emulator fed with everything the program under measurement
// writes, so that the driver can tell when a screen is complete.

#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace bench {

// How a cell looks apart from its character: colours and the attributes
// that change them.
// Keys the driver presses, sent in whatever form the terminal's modes ask
// for (cursor keys in application mode after the program switched to it).
enum class Key { kUp, kDown, kLeft, kRight, kEscape, kEnter };

struct CellLook {
  int foreground = 0;
  int background = 0;
  bool reverse = false;
  bool bold = false;
  bool operator==(const CellLook&) const = default;
};

class TerminalModel {
 public:
  // `reply` receives what the terminal answers to queries (cursor position,
  // device attributes); the driver writes it back to the program.
  TerminalModel(int rows, int cols, std::function<void(std::string_view)> reply);
  ~TerminalModel();
  TerminalModel(const TerminalModel&) = delete;
  TerminalModel& operator=(const TerminalModel&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal sends for a key or a typed character goes to `reply`.
  void Press(Key key);
  void Type(char32_t character);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Row 1-based, as UTF-8 text of exactly Cols() characters.
  std::string RowText(int row) const;
  bool RowContains(int row, std::string_view text) const;
  // The 1-based column where `text` starts on `row`, or 0.
  int FindInRow(int row, std::string_view text) const;
  CellLook LookAt(int row, int col) const;
  // Every row, one a line, for messages about a screen that never came.
  std::string Dump() const;

 private:
  int rows_;
  int cols_;
  std::function<void(std::string_view)> reply_;
  VTerm* vterm_;
  VTermScreen* screen_;
};

}  // namespace bench
