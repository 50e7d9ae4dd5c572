#pragma once
// The manual viewer on the 80x25 screen, in the program's look: a double
// frame with the title in its top edge and the place in the text in its
// bottom edge, 22 lines of the manual inside, and the key line on row 25.
// A window of fewer rows gets a shorter page: the bottom edge follows it,
// and the rows between the edge and the key line are blanks in one colour,
// which such a window leaves out of the screen, as it does the program's
// rows that carry nothing; so the window shows the viewer whole.
// It takes keys and wheel steps and draws itself; it knows no terminal.

#include <optional>
#include <span>
#include <string>

#include "companions/manual/ManualText.h"
#include "companions/pwman/Pager.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/Screen.h"

namespace pw::manual {

struct ViewerColors {
  int fore = 7;
  int back = 0;
  bool operator==(const ViewerColors&) const = default;
};

class Viewer {
 public:
  // The fewest window rows the viewer fits: the title, a page that holds
  // the key help, the place and the key line.
  static constexpr int kMinRows = 18;
  // Lines scrolled by one step of the mouse wheel.
  static constexpr int kWheelRows = 3;

  // Made for a window of 25 rows or more.
  Viewer(std::span<const ManualLine> lines, ViewerColors colors, std::string title)
      : pager_(lines, PageRows(platform::Screen::kRows)),
        colors_(colors),
        title_(std::move(title)) {}

  // The window's height in rows (0 when it is not known, taken for 25): the
  // page is as tall as it allows, from kMinRows up to 25 rows.
  void FitWindow(int window_rows) { pager_.SetPageRows(PageRows(window_rows)); }

  void Take(platform::Key key);
  // Wheel steps: positive towards the end of the text.
  void Wheel(int steps);
  bool left() const { return left_; }

  // Draws the whole screen, with the cursor at the start of the top line
  // shown, at the search text while it is typed, or on the key help's
  // first key.
  void Draw(platform::Screen& screen) const;
  const Pager& pager() const { return pager_; }

 private:
  static int PageRows(int window_rows);
  void Browse(platform::Key key);
  void TypeSearch(platform::Key key);
  void StartSearch(bool backward);
  // The typed search, or the last one again in its direction or the other.
  void Search();
  void SearchAgain(bool other_way);
  void DrawKeyHelp(platform::Screen& screen) const;

  Pager pager_;
  ViewerColors colors_;
  std::string title_;
  std::optional<std::string> typing_;  // the search text while it is typed
  bool typing_backward_ = false;
  std::string notice_;     // shown in place of the key line until the next key
  bool key_help_ = false;  // shown over the page until the next key
  bool left_ = false;
};

}  // namespace pw::manual
