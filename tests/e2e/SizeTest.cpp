// Window sizes: too small, resized, larger than the screen.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/Panes.h"
#include "platform/host/LocaleText.h"
#include "platform/machine/Keyboard.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/UpperCase.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminalGlyphs.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "shell/RunProgram.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

// Keys typed at the notice would act on a menu nobody sees: they are
// thrown away.
TEST(EndToEndSizeTest, SmallWindowWaitsUntilItIsLargeEnough) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false, 60, 20);
  // The notice wraps between words.
  EXPECT_TRUE(
      pane.Shows("Make the window at least 80 x 25 (it is 60 x 20), or press\nCtrl-C to leave.\n"))
      << pane.Text();
  pane.Send("p");
  std::this_thread::sleep_for(200ms);  // no sign shows that the key was read
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

// A window too short for the menu: the notice says in one line what to do,
// and Ctrl+C leaves with the terminal given back.
TEST(EndToEndSizeTest, CtrlCLeavesFromTheNotice) {
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 15);
  ASSERT_TRUE(
      pane.Shows("Make the window at least 80 x 25 (it is 80 x 15), or press Ctrl-C to leave.\n"))
      << pane.Text();
  pane.Send("\x03");
  ASSERT_TRUE(pane.Ended(128 + SIGINT)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

TEST(EndToEndSizeTest, ResizeRepaintsTheScreen) {
  TempDir dir;
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  // Too small: the notice stands in place of the screen until it is large again.
  pane.Resize(50, 15);
  ASSERT_TRUE(pane.Shows("(it is 50 x 15)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// The DOS shell has the terminal's foreground, so the resize signal goes to
// it and not to the program.
TEST(EndToEndSizeTest, ResizeDuringTheDosShellIsSeenAfterIt) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Resize(60, 20);
  pane.Send("exit\r");
  EXPECT_TRUE(pane.Shows("(it is 60 x 20)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

// A window larger than the screen is black around it after a resize, as
// at the start, and a click there does nothing.
TEST(EndToEndSizeTest, LargeWindowIsBlackOutsideTheScreenAndTakesNoClicks) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  // The pointer at the nearest cell, row 7 of column 80, and nothing else.
  const auto pointed = RunHeadlessIn(dir.path(), true,
                                     [](HeadlessMachine& m) { m.Mouse(79, 6, 0).Mouse(79, 6, 0); });
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  // tmux captures no cell that was only erased: what the program sends
  // after the resize is replayed on an emulator of the new size.
  TempDir own;
  const std::filesystem::path sent = own.path() / "sent";
  pane.RecordOutput(sent);
  std::this_thread::sleep_for(200ms);
  pane.Resize(200, 60);
  const int black = Expected(platform::Cell{' ', platform::Attribute(7, 0)}, kPanePalette).bg;
  const auto outside_black = [&]() -> ::testing::AssertionResult {
    std::stringstream bytes;
    bytes << std::ifstream(sent, std::ios::binary).rdbuf();
    Emulator cells(60, 200);
    cells.Feed(bytes.str());
    for (int row = 1; row <= 60; ++row) {
      for (int col = row <= 25 ? 81 : 1; col <= 200; ++col) {
        if (cells.At(row, col).bg != black) {
          return ::testing::AssertionFailure()
                 << "row " << row << " col " << col << " bg " << cells.At(row, col).bg;
        }
      }
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(WaitFor([&] { return bool(outside_black()); })) << outside_black().message();
  // Row 7 beside the screen: clamped to column 80 it would choose entry 3.
  pane.Send(Sgr(149, 6, true) + Sgr(149, 6, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Text().find("Enter new directory:"), std::string::npos) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, pointed->screen()));
}

}  // namespace
}  // namespace pw::test
