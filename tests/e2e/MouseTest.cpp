// The mouse at the real terminal: the pointer and the clicks.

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

// The mouse driver moves its pointer on its own: at the colour screen's
// prompt, with the program waiting for a typed line, the pointer follows
// the mouse.
TEST(EndToEndMouseTest, PointerMovesDuringTheColorScreensPrompts) {
  TempDir dir;
  // Two status requests with the mouse where it starts: the menu shows the
  // pointer again after the hide of its first drawing.
  const auto settled = [](HeadlessMachine& m) { m.Mouse(40, 12, 0).Mouse(40, 12, 0); };
  const auto menu = RunHeadlessIn(dir.path(), true, settled);
  const auto at_prompt = RunHeadlessIn(dir.path(), true, [&](HeadlessMachine& m) {
    settled(m);
    m.Type("s4");
  });
  const auto moved = RunHeadlessIn(dir.path(), true, [&](HeadlessMachine& m) {
    settled(m);
    m.Type("s4").Mouse(30, 22, 0);
  });
  ASSERT_FALSE(SameCells(at_prompt->screen(), *EmulatorShowing(moved->screen())));
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  pane.Send("s4");
  ASSERT_TRUE(PaneComesToShow(pane, at_prompt->screen()));
  pane.Send("\x1b[<35;31;23M");  // motion without a button to column 31, row 23
  EXPECT_TRUE(PaneComesToShow(pane, moved->screen()));
}

// One click runs one command at the terminal too: a press held a second
// on the Dummy entry on row 7 runs that placeholder only, and a drag from
// the Printer title to Formfeed sends one form feed; the File menu that
// opens under the held button does nothing.
TEST(EndToEndMouseTest, HeldPressRunsOneCommand) {
  TempDir dir;
  const std::filesystem::path printer = dir.path() / "printer.out";
  std::ofstream(printer).close();
  TmuxPane pane(dir.path(), true, 80, 25, {"PWLPT1=" + printer.string()});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  const auto motion = [](int col, int row) {  // with the left button held
    return "\x1b[<32;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
  };
  pane.Send("d");
  ASSERT_TRUE(pane.Shows("This Space available")) << pane.Text();
  pane.Send(Sgr(20, 6, true));
  std::this_thread::sleep_for(1s);
  pane.Send(Sgr(20, 6, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(pane.Shows("Select file mask")) << pane.Text();
  EXPECT_EQ(pane.Text().find("Enter new directory:"), std::string::npos) << pane.Text();

  // Down the border rows, then past entry 1 at once, as a quick hand does.
  pane.Send(Sgr(12, 1, true));
  for (int row : {2, 3, 5}) {
    std::this_thread::sleep_for(100ms);
    pane.Send(motion(12, row));
  }
  std::this_thread::sleep_for(800ms);
  pane.Send(Sgr(12, 5, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Text().find("Enter new file mask:"), std::string::npos) << pane.Text();
  std::stringstream printed;
  printed << std::ifstream(printer, std::ios::binary).rdbuf();
  EXPECT_EQ(printed.str(), "\f\r\n");
}

}  // namespace
}  // namespace pw::test
