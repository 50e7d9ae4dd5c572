#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/terminal/FakeTerminal.h"
#include "platform/terminal/session/TerminalChildRunner.h"
#include "platform/terminal/session/WindowSizeCheck.h"

namespace pw::platform::terminal {
namespace {

using namespace std::chrono_literals;
using test::FakeTerminal;

// The terminal backend on the fake terminal, with marked modes on its stack.
struct Backend {
  // answers: whether the terminal answered at start-up.
  explicit Backend(FakeTerminal& terminal, bool answers = true)
      : tty(terminal.Slave(), terminal.Slave()),
        modes(tty.in_fd(), tty.out_fd()),
        display(tty, screen),
        input(tty, resize, 25ms),
        pointer([this] { input.Pump(0ms); }, display.rows()),
        children(display, input, pointer, tty, modes, 1, answers) {
    modes.PushSequences("<alt>", "</alt>");
    modes.PushSettings(tty.Raw(), tty.original());
    modes.PushSequences("<hide>", "<show>");
    modes.PushSequences("", "<reset>");
    children.ReportingAbove(modes.depth());
    modes.PushSequences("<mouse>", "</mouse>");
    input.OnMouse([this](const MouseReport& report) { pointer.Apply(report); });
  }
  ~Backend() { modes.LeaveAll(); }

  ChildSpec Shell(const std::string& script) const {
    Environment environment;
    environment.Set("PATH", "/usr/bin:/bin");
    return ChildSpec{
        "/bin/sh", {"-c", script}, std::filesystem::temp_directory_path(), environment};
  }

  Tty tty;
  ExitStack modes;
  ResizeWatch resize;
  Screen screen;
  TerminalDisplay display;
  TerminalInput input;
  TerminalPointer pointer;
  TerminalChildRunner children;
};

// The child's plain output takes the screen's current colours.
TEST(ChildHandOverTest, ChildGetsThePlainTerminalAndTheProgramLearnsItsCursor) {
  FakeTerminal terminal(CursorReport{7, 12});
  Backend backend(terminal);
  backend.screen.SetColors(14, 1);
  backend.screen.Clear();
  backend.screen.Locate(3, 5);

  const int status = backend.children.Run(backend.Shell(
      "stty -a | grep -q -- '-icanon' && echo raw || echo cooked; printf 'listing'; exit 3"));
  EXPECT_EQ(status, 3);

  const std::string sent = terminal.Received();
  // Mouse reporting goes off before the last of the screen is sent, the
  // other modes after it.
  const auto reporting_off = sent.find("</mouse>");
  const auto lent = sent.find("<reset><show>\x1b[0;93;44m");
  const auto child = sent.find("cooked");
  // The modes back, and nothing of the screen's: a terminal on the
  // alternate screen may clear it when told to go there.
  const auto back = sent.find("<hide><mouse>\x1b[6n\x1b[c");
  ASSERT_NE(lent, std::string::npos) << sent;
  ASSERT_LT(reporting_off, sent.rfind("\x1b[3;5H", lent)) << sent;
  ASSERT_NE(child, std::string::npos) << sent;
  ASSERT_NE(back, std::string::npos) << sent;
  EXPECT_LT(lent, child);
  EXPECT_LT(sent.find("listing"), back);
  EXPECT_EQ(sent.find("</alt>"), std::string::npos);  // the child stays on the program's screen
  // Before the child, the terminal's cursor was put at the screen's cursor.
  EXPECT_NE(sent.rfind("\x1b[3;5H", lent), std::string::npos) << sent;
  EXPECT_EQ(std::make_pair(backend.screen.CursorRow(), backend.screen.CursorCol()),
            std::make_pair(7, 12));
}

TEST(ChildHandOverTest, ProgramWritesOverTheChildsOutputCellByCell) {
  FakeTerminal terminal(CursorReport{2, 1});
  Backend backend(terminal);
  backend.screen.Clear();
  backend.display.Flush();
  backend.children.Run(backend.Shell("printf 'listing'"));
  const std::size_t before = terminal.Received().size();

  // Cells written with the values they had are sent, since the terminal's
  // content is unknown now.
  backend.screen.Locate(1, 1);
  backend.screen.Write("  ");
  backend.display.Flush();
  EXPECT_TRUE(terminal.WaitFor("\x1b[H\x1b[0;37;40m  ", before))
      << terminal.Received().substr(before);
}

// The plain form of the answer, which looks like Shift+F3 with other
// modifiers, is no key.
TEST(ChildHandOverTest, TheCursorAnswerIsNoKey) {
  FakeTerminal terminal(CursorReport{1, 5});
  Backend backend(terminal);
  backend.children.Run(backend.Shell("true"));
  EXPECT_EQ(std::make_pair(backend.screen.CursorRow(), backend.screen.CursorCol()),
            std::make_pair(1, 5));
  EXPECT_FALSE(backend.input.HasKey());
}

// A terminal that did not answer at start-up is asked nothing: no screen
// waits on it.
TEST(ChildHandOverTest, TerminalThatNeverAnswersIsNotAskedAndKeepsTheCursor) {
  FakeTerminal terminal(std::nullopt);
  Backend backend(terminal, false);
  backend.screen.Locate(9, 30);
  const auto start = std::chrono::steady_clock::now();
  backend.children.Run(backend.Shell("true"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(std::make_pair(backend.screen.CursorRow(), backend.screen.CursorCol()),
            std::make_pair(9, 30));
  EXPECT_TRUE(terminal.WaitFor("<hide><mouse>"));
  EXPECT_EQ(terminal.Received().find("\x1b[6n"), std::string::npos);
}

TEST(ChildHandOverTest, ChildThatCannotStartGivesTheTerminalBack) {
  FakeTerminal terminal(std::nullopt);
  Backend backend(terminal);
  backend.display.UsePalette(Palette::kPcIndexed);  // the colours come in the palette in use
  ChildSpec missing = backend.Shell("");
  missing.program = "/nonexistent/program";
  EXPECT_THROW(backend.children.Run(missing), StartError);
  EXPECT_TRUE(terminal.WaitFor("<reset><show>\x1b[0;38;5;248;48;5;16m<hide><mouse>"))
      << terminal.Received();
}

// Keys typed while the notice stands are thrown away: they would act on a
// screen the user cannot see.
TEST(WindowSizeCheckTest, SmallWindowIsAskedToGrowThenToldWhatToDo) {
  FakeTerminal terminal(std::nullopt);
  terminal.SetSize(80, 24);
  const Tty tty(terminal.Slave(), terminal.Slave());
  const termios raw = tty.Raw();  // as the program has it by then
  ::tcsetattr(tty.in_fd(), TCSANOW, &raw);
  ResizeWatch resize;
  bool typed_read = false;
  std::thread user([&] {
    ASSERT_TRUE(terminal.WaitFor(
        "Make the window at least 80 x 25 (it is 80 x 24), or press Ctrl-C to leave."));
    terminal.Type("p2");
    typed_read = terminal.TypedIsRead();
    terminal.SetSize(100, 30);
    ::kill(::getpid(), SIGWINCH);
  });
  EXPECT_TRUE(EnsureWindowSize(tty, resize, LargeEnough, XtermControls()));
  user.join();
  EXPECT_NE(terminal.Received().find("\x1b[8;25;80t"), std::string::npos) << terminal.Received();
  EXPECT_TRUE(typed_read);
  EXPECT_FALSE(tty.Wait(std::chrono::milliseconds(0)).input);
}

TEST(WindowSizeCheckTest, CtrlCAtTheNoticeAsksToLeave) {
  FakeTerminal terminal(std::nullopt);
  terminal.SetSize(60, 20);
  const Tty tty(terminal.Slave(), terminal.Slave());
  const termios raw = tty.Raw();
  ::tcsetattr(tty.in_fd(), TCSANOW, &raw);
  ResizeWatch resize;
  std::thread user([&] {
    ASSERT_TRUE(terminal.WaitFor("(it is 60 x 20)"));
    terminal.Type("x\x03");
  });
  EXPECT_FALSE(WaitForWindowSize(tty, resize, LargeEnough, XtermControls()));
  user.join();
}

TEST(WindowSizeCheckTest, LargeEnoughTable) {
  const struct {
    WindowSize size;
    bool enough;
  } cases[] = {
      {{80, 25}, true}, {{200, 60}, true}, {{79, 25}, false}, {{80, 24}, false}, {{0, 0}, true}};
  for (const auto& c : cases)
    EXPECT_EQ(LargeEnough(c.size), c.enough) << c.size.cols << "x" << c.size.rows;
}

}  // namespace
}  // namespace pw::platform::terminal
