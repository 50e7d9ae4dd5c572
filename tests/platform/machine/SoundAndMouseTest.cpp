/*
 * Runs music strings and mouse interrupt calls against a TestMachine, which records the rests
 * asked for and plays back mouse states queued beforehand. Function 3 takes the next queued state,
 * and the other mouse functions work from the states taken so far. A test therefore has to queue
 * its states and sample them before it asks for positions or releases.
 */
#include <gtest/gtest.h>

#include "platform/machine/MouseDriver.h"
#include "platform/machine/Sound.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

TEST(Sound, MusicPauseIsASixteenthRestAtTempo180) {
  test::TestMachine t;
  PlayMusic(t.machine.platform().sound, "T180p16");
  // A quarter at tempo 180 lasts 60000 / 180 = 333.3 ms, a sixteenth is a quarter of that, 83 ms
  // in whole milliseconds.
  ASSERT_EQ(t.machine.rests().size(), 1u);
  EXPECT_EQ(t.machine.rests()[0], std::chrono::milliseconds(83));
  PlayMusic(t.machine.platform().sound, "t120 P4 l8 p");
  // At tempo 120 the quarter is 500 ms; l8 sets the length for the bare p, which then lasts 250
  // ms.
  EXPECT_EQ(t.machine.rests()[1], std::chrono::milliseconds(500));
  EXPECT_EQ(t.machine.rests()[2], std::chrono::milliseconds(250));
}

// Puts the function number in AX with the other registers zero, and returns the registers as the
// handler leaves them.
RegisterBlock Call(Platform& pc, std::uint16_t function) {
  RegisterBlock registers{.ax = function};
  pc.CallInterrupt(kMouseInterrupt, registers);
  return registers;
}

TEST(MouseDriver, ResetStatusAndPixels) {
  test::TestMachine t(true);
  t.machine.Mouse(79, 24, 2).Mouse(0, 0, 4);
  Platform& pc = t.machine.platform();
  ASSERT_TRUE(pc.InterruptHandlerPresent(kMouseInterrupt));
  EXPECT_EQ(Call(pc, 0).ax, 0xFFFF);
  RegisterBlock status = Call(pc, 3);
  // Cells are 0-based and 8 pixels wide and high: 79 * 8 = 632 and 24 * 8 = 192.
  EXPECT_EQ(status.cx, 632);
  EXPECT_EQ(status.dx, 192);
  EXPECT_EQ(status.bx, 2);
  status = Call(pc, 3);
  EXPECT_EQ(status.cx, 0);
  EXPECT_EQ(status.bx, 4);
  // No more states: the pointer stays where it was.
  EXPECT_EQ(Call(pc, 3).bx, 4);
  EXPECT_EQ(t.machine.status_requests(), 3);
}

TEST(MouseDriver, ShowsDoNotAccumulate) {
  test::TestMachine t(true);
  t.machine.Mouse(10, 4, 0);
  Platform& pc = t.machine.platform();
  Call(pc, 0);
  Call(pc, 3);
  EXPECT_FALSE(pc.screen.Pointer());
  // Five shows are undone by the single hide below. The 0-based cell column 10, row 4 becomes the
  // 1-based row 5, column 11.
  for (int i = 0; i < 5; ++i) Call(pc, 1);
  EXPECT_EQ(pc.screen.Pointer(), (CellPosition{5, 11}));
  Call(pc, 2);
  EXPECT_FALSE(pc.screen.Pointer());
  Call(pc, 1);
  EXPECT_TRUE(pc.screen.Pointer());
}

// Function 6 counts the releases of the left or right button since it was
// last asked; the middle button's do not count.
TEST(MouseDriver, ReleasesAreCountedUntilAsked) {
  test::TestMachine t(true);
  t.machine.Mouse(3, 4, 1).Mouse(3, 4, 0).Mouse(3, 4, 2).Mouse(3, 4, 0).Mouse(3, 4, 4).Mouse(5, 6,
                                                                                             1);
  Platform& pc = t.machine.platform();
  Call(pc, 0);
  for (int sample = 0; sample < 6; ++sample) Call(pc, 3);
  const RegisterBlock releases = Call(pc, 6);
  // One left and one right release count; the middle button, let go between the last two states,
  // does not.
  EXPECT_EQ(releases.bx, 2);
  EXPECT_EQ(releases.ax, 1);  // the button held now
  // The position is that of the last state, 5 * 8 and 6 * 8, not the cell 3, 4 where the counted
  // releases took place.
  EXPECT_EQ(releases.cx, 40);
  EXPECT_EQ(releases.dx, 48);
  EXPECT_EQ(Call(pc, 6).bx, 0);
}

TEST(MouseDriver, AbsentDriverIsDetectableAndNeverCalled) {
  test::TestMachine t(false);
  Platform& pc = t.machine.platform();
  EXPECT_FALSE(pc.InterruptHandlerPresent(kMouseInterrupt));
  // AX keeps the 0 it was called with, where a driver that is present answers 0xFFFF.
  EXPECT_EQ(Call(pc, 0).ax, 0);
}

}  // namespace
}  // namespace pw::platform
