// The companion programs in tmux's pane of an 80x24 window, 80x23: the
// manual viewer and the interpreter's pages take the window's own height.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Panes.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

constexpr std::string_view kMenuTitle = "Use Cursor/Letter/Number Keys To Make Selection";

std::vector<std::string> PaneLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Help, Read manual: the manual, not the size notice, with its frame and
// key line on the window's rows; a page down moves by the window's page,
// which follows the window as it grows and shrinks; q goes back to the menu.
TEST(EndToEndShortWindowCompanionsTest, At80x23TheManualPagesByTheWindow) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 23);
  ASSERT_TRUE(pane.Shows(kMenuTitle)) << pane.Text();
  pane.Send("h2");
  ASSERT_TRUE(pane.Shows("Lines 1-20 of ")) << pane.Text();
  const std::vector<std::string> lines = PaneLines(pane.Text());
  ASSERT_EQ(lines.size(), 23u) << pane.Text();
  EXPECT_NE(lines[0].find(" Manual \u255e"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("NAME"), std::string::npos) << lines[1];
  EXPECT_NE(lines[21].find("Lines 1-20 of "), std::string::npos) << lines[21];
  EXPECT_NE(lines[22].find("PgUp PgDn: move"), std::string::npos) << lines[22];
  EXPECT_EQ(pane.Text().find("Make the window"), std::string::npos) << pane.Text();

  pane.Send("\x1b[6~");  // PgDn
  EXPECT_TRUE(pane.Shows("Lines 21-40 of ")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(pane.Shows("Lines 21-42 of ")) << pane.Text();
  pane.Resize(80, 23);
  EXPECT_TRUE(pane.Shows("Lines 21-40 of ")) << pane.Text();
  pane.Send("q");
  ASSERT_TRUE(pane.Shows(kMenuTitle)) << pane.Text();
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<std::string> menu = PaneLines(pane.Text());
    return menu.size() == 23 &&
           menu.back().find("Perform file and DOS operations") != std::string::npos;
  })) << pane.Text();
  EXPECT_EQ(pane.Text().find("Manual"), std::string::npos) << pane.Text();
}

// File, Display directory of a directory of four pages: each pause shows
// its page whole, so that every name has been on the window at a pause.
TEST(EndToEndShortWindowCompanionsTest, At80x23TheListingPausesBeforeALineScrollsAway) {
  TempDir dir;
  std::set<std::string> names;
  for (int file = 100; file < 400; ++file) {
    names.insert("f" + std::to_string(file));
    std::ofstream(dir.path() / ("f" + std::to_string(file)));
  }
  TmuxPane pane(dir.path(), false, 80, 23);
  ASSERT_TRUE(pane.Shows(kMenuTitle)) << pane.Text();
  pane.Send("1");
  static const std::regex name("f\\d\\d\\d");
  std::string shown;
  int pauses = 0;
  for (bool listed = false; !listed;) {
    // The next pause: a prompt on the window's last written row, over a
    // new page.
    const std::string before = shown;
    ASSERT_TRUE(WaitFor([&] {
      shown = pane.Text();
      std::vector<std::string> lines = PaneLines(shown);
      while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
      listed = shown.find("Press Any Key . . .") != std::string::npos;
      return shown != before && !lines.empty() &&
             (listed || lines.back().starts_with("Press any key to continue"));
    })) << shown;
    for (std::sregex_iterator at(shown.begin(), shown.end(), name), end; at != end; ++at)
      names.erase(at->str());
    if (!listed) ++pauses;
    pane.Send(" ");
  }
  EXPECT_EQ(pauses, 3);
  EXPECT_TRUE(names.empty()) << names.size() << " names never shown, the first " << *names.begin();
  EXPECT_TRUE(pane.Shows(kMenuTitle)) << pane.Text();
}

}  // namespace
}  // namespace pw::test
