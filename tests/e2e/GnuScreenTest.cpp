// The program inside GNU screen.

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

// GNU screen with its stock settings (defbce off) fills erased cells with
// its own background: the program learns so from TERM=screen, and every
// cell shows the program's colours (on blue here, where a hole would show).
// screen runs in a UTF-8 locale, as the program does.
TEST(EndToEndScreenTest, GnuScreenWithoutBackgroundEraseShowsEveryCell) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const GnuScreen screen("C.UTF-8");
  // TERM=screen has eight colours: the program draws in the terminal's own.
  TmuxPane pane(dir.path(), false, 80, 25, {}, screen.command(), "screen");
  ASSERT_TRUE(PaneComesToShow(pane, first->screen(), Palette::kTerminal));
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen(), Palette::kTerminal));
}

// With the mouse on, GNU screen holds a lone Esc back until the next byte
// and sends both at once: the Esc acts then (back to the File menu) and the
// key after it too (D opens the Dummy menu).
TEST(EndToEndScreenTest, GnuScreenWithTheMouseOnLetsEscActWhenTheNextKeyComes) {
  TempDir dir;
  const auto printer =
      RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto dummy = RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight)
        .Type(
            "\x1b"
            "d");
  });
  const GnuScreen screen("C.UTF-8");
  TmuxPane pane(dir.path(), true, 80, 25, {}, screen.command(), "screen");
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, printer->screen(), Palette::kTerminal));
  pane.Send("\x1b");
  pane.Send("d");
  EXPECT_TRUE(PaneComesToShow(pane, dummy->screen(), Palette::kTerminal));
}

}  // namespace
}  // namespace pw::test
