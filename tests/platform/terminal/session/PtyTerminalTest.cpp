#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/machine/MouseDriver.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/input/TerminalKeyboard.h"
#include "platform/terminal/input/TerminalPointer.h"
#include "platform/terminal/session/TerminalSound.h"
#include "support/Waits.h"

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
  PtyTerminal()
      : master_(pty_.master),
        tty_(pty_.slave, pty_.slave),
        display_(tty_, screen_),
        input_(tty_, resize_, 25ms),
        waits_([this] { display_.Flush(); }, input_),
        keyboard_(input_, waits_),
        pointer_([this] { input_.Pump(0ms); }, display_.rows()) {
    input_.OnMouse([this](const MouseReport& report) { pointer_.Apply(report); });
    input_.OnResize([this] { display_.RepaintAll(); });
    screen_.SetBell([this] { display_.Bell(); });
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the backend has sent: waits up to wait for the first bytes, then
  // takes them until the line has been quiet for a moment.
  std::string Sent(std::chrono::milliseconds wait = 2s) {
    std::string bytes;
    char buffer[4096];
    pollfd ready{master_, POLLIN, 0};
    for (int timeout = static_cast<int>(wait.count()); ::poll(&ready, 1, timeout) > 0;
         timeout = 20) {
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
  InputWait waits_;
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

// An Esc held back by the terminal until the next key comes with it acts
// then, and the key as well.
TEST_F(PtyTerminal, LoneEscIsAKeyOnceNothingFollowsOrTheNextKeyComes) {
  Type("\x1b");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{27, 0}));
  Type("\x1bx");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{27, 0}));
  EXPECT_EQ(keyboard_.WaitKey(), (Key{'x', 0}));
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
  EXPECT_EQ(std::tie(sample.col, sample.row, sample.buttons),
            std::make_tuple(11, 6, std::uint16_t{1}));
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
}

// What came before the questions is no answer: there a key stays a key,
// and the late answer to another program's question ends no round.
TEST_F(PtyTerminal, QuestionsAreAnsweredUpToThePrimaryAttributesWithKeysKeptAndATimeout) {
  Type("\x9b?62c\x1b[?64;1c\x1b]11;rgb:0/0/0\x1b\\k");
  std::thread terminal([this] {
    EXPECT_EQ(Sent(), "\x1b[6n\x1b[c");
    Type("\x1b[7;33Rm\x1b[?1;2c");
  });
  const auto answers = input_.Ask("\x1b[6n\x1b[c", 2s);
  terminal.join();
  EXPECT_EQ(answers, (std::vector<InputEvent>{
                         CursorReport{7, 33},
                         TerminalReply{TerminalReply::Kind::kPrimaryAttributes, "1;2"}}));
  EXPECT_EQ(keyboard_.TakeKey(), (Key{'k', 0}));
  EXPECT_EQ(keyboard_.TakeKey(), (Key{'m', 0}));
  EXPECT_EQ(input_.Ask("\x1b[c", 20ms), std::nullopt);  // a terminal that never answers
  // Outside the questions the same bytes are a function key again.
  Type("\x1b[1;2R");
  EXPECT_EQ(keyboard_.WaitKey(), (Key{0, 86}));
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
  TerminalSound sound(display_, waits_, tty_);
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
  TerminalSound sound(display_, waits_, tty_);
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

// The pause that opens a mouse status request paces the program's polling
// loop; it must not hold up the user.
TEST_F(PtyTerminal, PacingRestEndsWhenInputComesAndTakesTypedAheadKeysOnePerPass) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kLong = 30s;  // a rest that ends sooner was ended by input
  TerminalSound sound(display_, waits_, tty_);
  const auto start = Clock::now();
  Type("\x1b[B\x1b[B\x1b[A");
  for (const std::uint8_t scan : {scan::kDown, scan::kDown, scan::kUp}) {
    sound.PacingRest(kLong);
    EXPECT_EQ(keyboard_.TakeKey(), (Key{0, scan}));
  }
  std::thread typist([this] {
    std::this_thread::sleep_for(50ms);
    Type("x");
  });
  sound.PacingRest(kLong);
  typist.join();
  EXPECT_LT(Clock::now() - start, kLong);
  EXPECT_EQ(keyboard_.TakeKey(), (Key{'x', 0}));
}

// A burst of keys typed ahead acts key by key, each pass of a polling loop
// (with the pause of a mouse status request) drawing, and the screen goes
// out once, as the last key left it.
TEST_F(PtyTerminal, KeysTypedAheadAllActBeforeTheScreenIsSent) {
  TerminalSound sound(display_, waits_, tty_);
  display_.RepaintAll();
  Sent();
  constexpr int kKeys = 20;
  std::string burst;
  for (int key = 0; key < kKeys; ++key) burst += "\x1b[B";
  Type(burst);
  ASSERT_TRUE(test::WaitFor(
      [&] {
        int waiting = 0;
        return ::ioctl(pty_.slave, FIONREAD, &waiting) == 0 &&
               waiting == static_cast<int>(burst.size());
      },
      5s, 5ms));
  for (int key = 1; key <= kKeys; ++key) {
    sound.PacingRest(30s);
    ASSERT_EQ(keyboard_.TakeKey(), (Key{0, scan::kDown}));
    screen_.Locate(5, 5);
    screen_.Write("key" + std::to_string(100 + key));
  }
  EXPECT_EQ(SentSoFar(), "");
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
  const std::string sent = Sent();
  EXPECT_NE(sent.find("key120"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("key119"), std::string::npos) << sent;
  EXPECT_LT(sent.size(), 40u) << sent;

  // So is a key awaited that is there already.
  screen_.Write("!");
  Type("w");
  ASSERT_TRUE(test::WaitFor(
      [&] {
        int waiting = 0;
        return ::ioctl(pty_.slave, FIONREAD, &waiting) == 0 && waiting == 1;
      },
      5s, 5ms));
  EXPECT_EQ(keyboard_.WaitKey(), (Key{'w', 0}));
  EXPECT_EQ(SentSoFar(), "");
  EXPECT_EQ(keyboard_.TakeKey(), std::nullopt);
  EXPECT_NE(Sent().find('!'), std::string::npos);

  // A pause shows what was drawn before it, keys waiting or not.
  Type("e");
  ASSERT_TRUE(test::WaitFor(
      [&] {
        int waiting = 0;
        return ::ioctl(pty_.slave, FIONREAD, &waiting) == 0 && waiting == 1;
      },
      5s, 5ms));
  input_.Pump(0ms);
  ASSERT_TRUE(input_.HasKey());
  screen_.Write("paused");
  sound.Rest(1ms);
  EXPECT_NE(Sent().find("paused"), std::string::npos);
  EXPECT_EQ(keyboard_.TakeKey(), (Key{'e', 0}));
}

TEST_F(PtyTerminal, PacingRestWithNothingComingLastsItsLengthAndOnceIdleUntilInput) {
  using Clock = std::chrono::steady_clock;
  TerminalSound sound(display_, waits_, tty_);
  constexpr auto kRest = 20ms;
  constexpr int kRests = InputWait::kQuietBeforeBlocking / kRest + 1;
  auto start = Clock::now();
  for (int rest = 0; rest < kRests; ++rest) sound.PacingRest(kRest);
  EXPECT_GE(Clock::now() - start, kRests * kRest);  // no spinning

  // Idle now: the next rest lasts until a key comes.
  std::thread typist([this] {
    std::this_thread::sleep_for(600ms);
    Type("q");
  });
  start = Clock::now();
  sound.PacingRest(kRest);
  typist.join();
  EXPECT_GE(Clock::now() - start, 500ms);
  EXPECT_TRUE(input_.HasKey());

  // A loop that takes no keys (a mouse button held) is not woken by the one
  // waiting: its rest lasts its length.
  start = Clock::now();
  sound.PacingRest(kRest);
  EXPECT_GE(Clock::now() - start, kRest);
}

// The PC's mouse driver moves its pointer whatever the program does: a
// shown pointer follows the mouse while the program waits for a key.
TEST_F(PtyTerminal, ShownPointerFollowsTheMouseWhileAKeyIsAwaited) {
  MouseDriver driver(pointer_, screen_);
  input_.OnMouse([&](const MouseReport& report) {
    pointer_.Apply(report);
    driver.Moved();
  });
  RegisterBlock reset{.ax = 0}, show{.ax = 1};
  driver.Interrupt(reset);
  driver.Interrupt(show);
  display_.RepaintAll();
  test::Emulator emulator(25, 80);
  emulator.Feed(Sent());

  std::thread waiting([this] { EXPECT_EQ(keyboard_.WaitKey(), (Key{'k', 0})); });
  Type("\x1b[<35;5;3M");  // motion to column 5, row 3
  emulator.Feed(Sent());  // sent while the key is still awaited
  Type("k");
  waiting.join();
  EXPECT_EQ(screen_.Pointer(), (CellPosition{3, 5}));
  EXPECT_TRUE(test::SameCells(screen_, emulator));
}

// A pause keeps a pointer hidden for a redraw where it was, also when the
// window size changes meanwhile: what shows during the pause is what shows
// once the pointer is shown again after it.
TEST_F(PtyTerminal, RepaintDuringAPauseKeepsTheHiddenPointer) {
  TerminalSound sound(display_, waits_, tty_);
  screen_.SetPointer(CellPosition{1, 2});
  display_.Flush();
  Sent();
  screen_.SetPointer(std::nullopt);  // hidden for a redraw
  ::raise(SIGWINCH);
  sound.Rest(1ms);
  test::Emulator emulator(25, 80);
  emulator.Feed(Sent());
  screen_.SetPointer(CellPosition{1, 2});  // shown again after the pause
  EXPECT_TRUE(test::SameCells(screen_, emulator));
}

}  // namespace
}  // namespace pw::platform::terminal
