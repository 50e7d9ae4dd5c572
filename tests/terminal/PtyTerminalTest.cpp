#include "platform/terminal/TerminalKeyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "platform/terminal/TerminalPointer.h"
#include "platform/terminal/TerminalSound.h"
#include "terminal/TerminalEmulator.h"

namespace pw::platform::terminal {
namespace {

using namespace std::chrono_literals;

// The terminal side of the backend on a pseudo-terminal: what the test
// writes to the master is typed, what the backend sends can be read back.
struct PtyPair {
  PtyPair() {
    ::openpty(&master, &slave, nullptr, nullptr, nullptr);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~PtyPair() {
    ::close(master);
    ::close(slave);
  }
  int master = -1, slave = -1;
};

class PtyTerminal : public ::testing::Test {
 protected:
  PtyTerminal() : master_(pty_.master), tty_(pty_.slave, pty_.slave), display_(tty_, screen_), input_(tty_, resize_, 25ms),
                  keyboard_(display_, input_), pointer_([this] { input_.Pump(0ms); }) {
    input_.OnMouse([this](const MouseReport& report) { pointer_.Apply(report); });
    input_.OnResize([this] { display_.RepaintAll(); });
    screen_.SetBell([this] { display_.Bell(); });
  }
  void Type(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // What the backend has sent: waits up to wait for the first bytes, then
  // takes them until the line has been quiet for a moment.
  std::string Sent(std::chrono::milliseconds wait = 2s) {
    std::string bytes;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    for (int timeout = static_cast<int>(wait.count()); ::poll(&ready, 1, timeout) > 0; timeout = 20) {
      const ssize_t count = ::read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  // For checks that nothing was sent.
  std::string SentSoFar() { return Sent(20ms); }

  PtyPair pty_;
  int master_;
  Tty tty_;
  ResizeWatch resize_;
  Screen screen_;
  TerminalDisplay display_;
  TerminalInput input_;
  TerminalKeyboard keyboard_;
  TerminalPointer pointer_;
};

TEST_F(PtyTerminal, KeysTypedAheadWaitInTheBuffer) {
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
  Type("ab\x1b[A\x1b");
  Type("OP");  // a sequence split across two writes
  EXPECT_EQ(keyboard_.WaitKey(), (Key{'a', 0}));
  EXPECT_EQ(keyboard_.WaitKey(), (Key{'b', 0}));
  EXPECT_EQ(keyboard_.WaitKey(), (Key{0, scan::kUp}));
  EXPECT_EQ(keyboard_.WaitKey(), (Key{0, scan::kF1}));
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
}

TEST_F(PtyTerminal, LoneEscIsAKeyOnceNothingFollows) {
  Type("\x1b");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{27, 0}));
  Type("\x1bx");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{0, 45}));
}

TEST_F(PtyTerminal, DiscardTypedDropsWhatWasTyped) {
  Type("xyz");
  keyboard_.DiscardTyped();
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
  Type("q");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{'q', 0}));
}

TEST_F(PtyTerminal, AskingForAKeyFirstSendsTheScreen) {
  display_.RepaintAll();
  Sent();
  screen_.Locate(3, 10);
  screen_.Write("Hello");
  EXPECT_EQ(SentSoFar(), "");  // nothing goes out while the program only writes
  keyboard_.TakeKey();
  const std::string sent = Sent();
  EXPECT_NE(sent.find("\x1b[3;10H"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Hello"), std::string::npos) << sent;
  keyboard_.TakeKey();
  EXPECT_EQ(SentSoFar(), "");  // and nothing more while nothing changes
}

TEST_F(PtyTerminal, MouseReportsReachThePointerAndNoKeys) {
  Type("\x1b[<0;12;7M\x1b[<0;12;7m");
  const MouseSample sample = pointer_.Sample();
  EXPECT_EQ(std::tie(sample.col, sample.row, sample.buttons), std::make_tuple(11, 6, std::uint16_t{1}));
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
}

TEST_F(PtyTerminal, CursorReportIsAwaitedWithKeysKeptAndATimeout) {
  Type("k\x1b[?7;33R");
  EXPECT_EQ(input_.AwaitCursorReport(200ms), (CursorReport{7, 33}));
  EXPECT_EQ(keyboard_.TakeKey(), (Key{'k', 0}));
  EXPECT_EQ(input_.AwaitCursorReport(20ms), std::nullopt);  // a terminal that never answers
}

TEST_F(PtyTerminal, WindowSizeChangeRepaintsEverything) {
  screen_.SetColors(14, 1);
  screen_.Clear();
  screen_.Locate(12, 30);
  screen_.Write("kept across the resize");
  keyboard_.TakeKey();
  Sent();
  ::raise(SIGWINCH);
  keyboard_.TakeKey();
  // What is sent after the resize alone draws the whole screen again.
  test::Emulator emulator(25, 80);
  emulator.Feed(Sent());
  EXPECT_TRUE(test::SameCells(screen_, emulator));
}

TEST_F(PtyTerminal, SoundSendsTheScreenFirstAndRingsTheBell) {
  TerminalSound sound(display_, tty_);
  screen_.Write("pause");
  sound.Rest(1ms);
  EXPECT_NE(Sent().find("pause"), std::string::npos);
  // A pseudo-terminal has no tone generator: the tone is the bell.
  sound.Tone(1000, 0.5);
  EXPECT_EQ(Sent(), "\a");
  screen_.Write("ring\a");
  keyboard_.TakeKey();
  const std::string sent = Sent();
  EXPECT_NE(sent.find("ring"), std::string::npos);
  EXPECT_NE(sent.find('\a'), std::string::npos);
}

TEST_F(PtyTerminal, PointerHiddenAndShownAgainAroundAPauseCostsNothing) {
  TerminalSound sound(display_, tty_);
  screen_.Write("menu");
  screen_.SetPointer(CellPosition{1, 2});
  keyboard_.TakeKey();
  Sent();
  // Hidden while the program redraws, a pause, shown again in the same place.
  screen_.SetPointer(std::nullopt);
  sound.Rest(1ms);
  screen_.SetPointer(CellPosition{1, 2});
  keyboard_.TakeKey();
  EXPECT_EQ(Sent(100ms), "");
  // Hidden for good: the next ordinary flush restores the cell.
  screen_.SetPointer(std::nullopt);
  sound.Rest(1ms);
  EXPECT_EQ(Sent(100ms), "");
  keyboard_.TakeKey();
  EXPECT_NE(Sent(), "");
}

}  // namespace
}  // namespace pw::platform::terminal
