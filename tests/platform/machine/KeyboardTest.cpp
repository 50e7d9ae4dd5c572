#include <gtest/gtest.h>

#include "platform/machine/Keyboard.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

TEST(Keyboard, ExtendedKeyHoldsItsScanCodeBackForTheNextRead) {
  test::TestMachine t;
  t.machine.Press(scan::kUp).Type("a").Press(scan::kF1).Type("b");
  Keyboard& keyboard = t.machine.platform().keyboard;
  EXPECT_EQ(keyboard.ReadKey(), '\0');
  EXPECT_EQ(keyboard.ReadKey(), static_cast<char>(scan::kUp));  // at once, not the next key
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  EXPECT_EQ(keyboard.ReadKey(), '\0');
  // A poll does not see the held-back code: it takes the next key.
  EXPECT_EQ(keyboard.Poll(), "b");
  EXPECT_EQ(keyboard.ReadKey(), static_cast<char>(scan::kF1));
}

TEST(Keyboard, PollGivesTextForms) {
  test::TestMachine t;
  t.machine.Type("x").Press(scan::kDown);
  Keyboard& keyboard = t.machine.platform().keyboard;
  EXPECT_EQ(keyboard.Poll(), "x");
  EXPECT_EQ(keyboard.Poll(), std::string("\0P", 2));
  EXPECT_EQ(keyboard.Poll(), "");
}

TEST(Keyboard, WaitingWithNothingScriptedEndsTheRun) {
  test::TestMachine t;
  auto outcome = headless::RunHeadless([&] {
    t.machine.platform().keyboard.ReadKey();
    return 0;
  });
  EXPECT_EQ(outcome.kind, headless::RunOutcome::Kind::kInputExhausted);

  test::TestMachine polling;
  outcome = headless::RunHeadless([&] {
    for (;;) polling.machine.platform().keyboard.Poll();
    return 0;
  });
  EXPECT_EQ(outcome.kind, headless::RunOutcome::Kind::kInputExhausted);
}

TEST(Keyboard, MouseMovesOnOnceTheKeysBeforeItAreRead) {
  test::TestMachine t(true);
  t.machine.Type("k").Mouse(5, 5, 1).Type("x").Mouse(6, 6, 0);
  Platform& pc = t.machine.platform();
  auto status = [&] {
    RegisterBlock registers{.ax = 3};
    pc.CallInterrupt(kMouseInterrupt, registers);
    return registers.bx;
  };
  EXPECT_EQ(status(), 0);  // "k" typed first and not read yet
  EXPECT_EQ(pc.keyboard.Poll(), "k");
  EXPECT_EQ(status(), 1);
  // With the button held the program reads no keys: the mouse goes on, and
  // the key waits in the buffer.
  EXPECT_EQ(status(), 0);
  pc.keyboard.DiscardTyped();
  EXPECT_EQ(pc.keyboard.Poll(), "");
}

}  // namespace
}  // namespace pw::platform
