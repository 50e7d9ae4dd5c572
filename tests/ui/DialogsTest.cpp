/*
 * Runs the dialogs and mouse services on a headless machine and checks their answers, the screen,
 * and the recorded tones and rests. Keys and mouse reports are queued before the call, and the
 * dialog then takes them as its input. The queue has to hold something that ends the dialog,
 * unless the call runs under RunHeadless, which turns running out of input into an outcome. Mouse
 * cells count from 0 and screen cells from 1, so a click at column 70, row 15 falls on screen row
 * 16, column 71.
 */
#include <gtest/gtest.h>

#include "support/ScreenExpect.h"
#include "support/TestMachine.h"
#include "ui/Dialogs.h"
#include "ui/Mouse.h"

namespace pw {
namespace {

using test::Attr;
using test::ScreenShows;

// The screen starts cleared in colours 2 on 0 while the program draws in 14 on 1, so a cell's
// attribute tells whether a dialog touched it.
struct DialogsTest : ::testing::Test {
  test::TestMachine t{true};
  Program program{t.machine.platform()};

  void SetUp() override {
    program.state.ForeColor = 14;
    program.state.BackColor = 1;
    MouseReset(program.pc, program.state.MouseFound);
    ASSERT_EQ(program.state.MouseFound, "YES");
    // These colours come after MouseReset because it sets the screen's colours to 7 on 0 itself.
    t.machine.screen().SetColors(2, 0);
    t.machine.screen().Clear();
  }
};

TEST_F(DialogsTest, MessagePanelAndYesNoBoxReadAsOneFrame) {
  // Typed ahead, so that YesNoBox finds its answer when it asks.
  t.machine.Type("y");
  MessagePanel(program);
  YesNoBox(program);
  EXPECT_EQ(program.state.Answer, "y");
  // The rows take in a ring of blanks around the frame, which has other colours than the frame.
  // Attributes are therefore left out here and sampled cell by cell below.
  EXPECT_TRUE(ScreenShows(t.machine.screen(), {.first_row = 14,
                                               .first_col = 9,
                                               .rows = R"(
                                                                  |
 ╔══════════════════════════════════════════════════════════╦═══╗ |
 ║                                                          ║{R:YES}║ |
 ║                                                          ╠═══╣ |
 ║                                                          ║{R: NO}║ |
 ╚══════════════════════════════════════════════════════════╩═══╝ |
                                                                  |
)",
                                               .keys = {{'R', Attr(1, 14)}},
                                               .default_attr = Attr(14, 1),
                                               .check_attributes = false}));
  // The frame in normal colours, the buttons reversed, outside untouched.
  EXPECT_EQ(t.machine.screen().At(15, 10).attr, Attr(14, 1));
  // Column 71 is inside the YES button (70 to 72), 73 is the frame's right edge and 74 lies just
  // outside.
  EXPECT_EQ(t.machine.screen().At(16, 71).attr, Attr(1, 14));
  EXPECT_EQ(t.machine.screen().At(16, 73).attr, Attr(14, 1));
  EXPECT_EQ(t.machine.screen().At(14, 10).attr, Attr(2, 0));
  EXPECT_EQ(t.machine.screen().At(16, 74).attr, Attr(2, 0));
  // The reversed button colours do not stay behind as the current ones.
  EXPECT_EQ(t.machine.screen().Foreground(), 14);
}

TEST(YesNoBox, AnswersByClickAndKey) {
  struct Case {
    const char* name;
    std::function<void(platform::headless::HeadlessMachine&)> script;
    std::string answer;
  };
  // The buttons cover mouse columns 69 to 71, YES on row 15 and NO on row 17. Row 16 is the line
  // between them and column 72 the frame, so clicks there give no answer and the next input
  // decides. A button already held when the pointer moves onto YES counts as well. The arrow's
  // answer is given with its length, because it starts with a zero byte at which a plain literal
  // would end.
  const Case cases[] = {
      {"click YES", [](auto& m) { m.Click(70, 15); }, "Y"},
      {"click NO", [](auto& m) { m.Click(71, 17); }, "N"},
      {"Esc", [](auto& m) { m.Type("\x1b"); }, "\x1b"},
      {"arrow", [](auto& m) { m.Press(platform::scan::kUp); }, std::string("\0H", 2)},
      {"held onto YES", [](auto& m) { m.Mouse(40, 15, 1).Mouse(69, 15, 1); }, "Y"},
      {"separator then NO", [](auto& m) { m.Click(70, 16).Click(69, 17); }, "N"},
      {"frame column then key", [](auto& m) { m.Click(72, 15).Type("n"); }, "n"},
  };
  for (const auto& c : cases) {
    // Each case has its own machine, so no input or answer carries over to the next.
    test::TestMachine t(true);
    Program program(t.machine.platform());
    MouseReset(program.pc, program.state.MouseFound);
    c.script(t.machine);
    YesNoBox(program);
    EXPECT_EQ(program.state.Answer, c.answer) << c.name;
  }
}

TEST_F(DialogsTest, PressOffTheButtonsRedrawsAndKeepsWaiting) {
  // Press, hold and release all fall on the line between the buttons. None of them answers, so the
  // script runs out inside YesNoBox and Answer stays empty.
  t.machine.Mouse(70, 16, 1).Mouse(70, 16, 1).Mouse(70, 16, 0);
  MessagePanel(program);
  auto outcome = platform::headless::RunHeadless([&] {
    YesNoBox(program);
    return 0;
  });
  EXPECT_EQ(outcome.kind, platform::headless::RunOutcome::Kind::kInputExhausted);
  EXPECT_EQ(program.state.Answer, "");
  // Every status request showed the pointer.
  EXPECT_EQ(t.machine.screen().Pointer(), (platform::CellPosition{17, 71}));
  EXPECT_EQ(t.machine.rests().front(), std::chrono::milliseconds(83));
}

TEST_F(DialogsTest, OkBoxEndsOnItsBlockOrAKey) {
  MessagePanel(program);
  // This is screen row 18, column 73, the bottom right corner of the OK block. A click leaves
  // OkKey empty, which tells it from a key.
  t.machine.Click(72, 17);
  OkBox(program);
  EXPECT_EQ(program.state.OkKey, "");
  EXPECT_TRUE(ScreenShows(t.machine.screen(), {.first_row = 15,
                                               .first_col = 69,
                                               .rows = R"(
╦════╗
║{R:    }║
║{R: OK }║
║{R:    }║
╩════╝
)",
                                               .keys = {{'R', Attr(1, 14)}},
                                               .default_attr = Attr(14, 1)}));

  // Both clicks hit the frame, the first its right edge and the second its top, so the box goes on
  // waiting until the key. The check that the script is used up shows that the clicks were taken
  // too.
  t.machine.Click(73, 16).Click(69, 14).Type("k");  // the frame redraws; then a key
  OkBox(program);
  EXPECT_EQ(program.state.OkKey, "k");
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

TEST(PauseAndBeep, BeepIsOneTickAt1000Hz) {
  test::TestMachine t;
  Program program(t.machine.platform());
  ErrorBeep(program);
  ASSERT_EQ(t.machine.tones().size(), 1u);
  EXPECT_EQ(t.machine.tones()[0].frequency, 1000);
  EXPECT_EQ(t.machine.tones()[0].ticks, 1.0);
  PauseLoop(program);
  // Comparing the whole list also shows that the beep added no rest of its own.
  EXPECT_EQ(t.machine.rests(), std::vector{std::chrono::milliseconds(100)});
}

TEST(MouseServices, StatusCellsAndButtons) {
  test::TestMachine t(true);
  platform::Platform& pc = t.machine.platform();
  std::string found;
  // Colours other than 7 on 0, so that the checks below can see MouseReset change them.
  pc.screen.SetColors(12, 3);
  MouseReset(pc, found);
  EXPECT_EQ(found, "YES");
  EXPECT_EQ(pc.screen.Foreground(), 7);
  EXPECT_EQ(pc.screen.Background(), 0);
  struct Case {
    int col, row;
    std::uint16_t buttons;
    const char* button;
  };
  // Buttons 1, 2 and 3 read as "DOWN" but 4 as "UP", so only the two lowest bits count. The first
  // two cases are opposite corners of the 80x25 screen.
  const Case cases[] = {
      {79, 24, 1, "DOWN"}, {0, 0, 2, "DOWN"}, {3, 4, 3, "DOWN"}, {5, 5, 0, "UP"}, {6, 6, 4, "UP"}};
  for (const auto& c : cases) {
    t.machine.Mouse(c.col, c.row, c.buttons);
    // -1 is no valid cell, so even the case at 0, 0 shows that MouseStatus wrote both values.
    std::int16_t col = -1, row = -1;
    std::string button;
    MouseStatus(pc, col, row, button, found);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(button, c.button);
  }
  MouseHide(pc);
  EXPECT_FALSE(pc.screen.Pointer());
}

TEST(MouseServices, NoDriverMeansNo) {
  test::TestMachine t(false);
  // Starts as "YES", so the test passes only if MouseReset writes the "NO" itself.
  std::string found = "YES";
  MouseReset(t.machine.platform(), found);
  EXPECT_EQ(found, "NO");
  EXPECT_EQ(t.machine.platform().screen.Foreground(), 7);
}

}  // namespace
}  // namespace pw
