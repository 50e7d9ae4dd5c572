#include <gtest/gtest.h>

#include "platform/machine/MouseDriver.h"
#include "platform/machine/Screen.h"
#include "platform/terminal/input/MousePresence.h"
#include "platform/terminal/input/TerminalPointer.h"

namespace pw::platform::terminal {
namespace {

constexpr auto kPress = MouseReport::Action::kPress;
constexpr auto kRelease = MouseReport::Action::kRelease;
constexpr auto kMotion = MouseReport::Action::kMotion;
const RowMap kEveryRow;

struct PointerCase {
  const char* name;
  std::vector<MouseReport> reports;  // all arriving before one sample
  MouseSample first, second;         // that sample and the one after
};

TEST(TerminalPointerTest, SamplesPositionButtonsAndQuickClicks) {
  const PointerCase cases[] = {
      {"nothing reported yet: the middle of the screen", {}, {40, 12, 0}, {40, 12, 0}},
      {"motion without a button",
       {{kMotion, 0, 3, 4}, {kMotion, 0, 10, 12}},
       {10, 12, 0},
       {10, 12, 0}},
      {"held button", {{kPress, 1, 5, 6}, {kMotion, 1, 7, 6}}, {7, 6, 1}, {7, 6, 1}},
      {"quick click counts once where pressed",
       {{kPress, 1, 5, 6}, {kRelease, 1, 5, 6}, {kMotion, 0, 30, 20}},
       {5, 6, 1},
       {30, 20, 0}},
      {"quick right click", {{kPress, 2, 1, 1}, {kRelease, 2, 2, 1}}, {1, 1, 2}, {2, 1, 0}},
      {"middle button", {{kPress, 4, 9, 9}}, {9, 9, 4}, {9, 9, 4}},
      {"release without a button name releases all",
       {{kPress, 1, 2, 2}, {kPress, 2, 2, 2}, {kRelease, 0, 3, 3}},
       {2, 2, 3},
       {3, 3, 0}},
      {"released while another stays held",
       {{kPress, 1, 2, 2}, {kPress, 2, 4, 4}, {kRelease, 1, 4, 4}},
       {2, 2, 3},
       {4, 4, 2}},
      // A larger window: nothing beside or below the 80x25 cells is pressed.
      {"click beside the screen",
       {{kPress, 1, 149, 6}, {kRelease, 1, 149, 6}},
       {149, 6, 0},
       {149, 6, 0}},
      {"held below the screen", {{kPress, 1, 10, 40}}, {10, 40, 0}, {10, 40, 0}},
      {"pressed on the screen, held beside it",
       {{kPress, 1, 70, 6}, {kMotion, 1, 100, 6}},
       {100, 6, 0},
       {100, 6, 0}},
  };
  for (const PointerCase& c : cases) {
    TerminalPointer pointer([] {}, kEveryRow);
    for (const auto& report : c.reports) pointer.Apply(report);
    const MouseSample first = pointer.Sample();
    const MouseSample second = pointer.Sample();
    EXPECT_EQ(std::tie(first.col, first.row, first.buttons),
              std::tie(c.first.col, c.first.row, c.first.buttons))
        << c.name;
    EXPECT_EQ(std::tie(second.col, second.row, second.buttons),
              std::tie(c.second.col, c.second.row, c.second.buttons))
        << c.name;
  }
}

// In a window shorter than the screen the rows reported are the window's:
// the map tells which screen row each shows, and below the last row shown
// the pointer is off the screen.
TEST(TerminalPointerTest, WindowRowsAreReadThroughTheMap) {
  std::array<bool, Screen::kRows> left_out{};
  left_out[12] = left_out[13] = true;  // rows 13 and 14
  const RowMap rows(left_out);
  TerminalPointer pointer([] {}, rows);
  pointer.Apply({kPress, 1, 20, 13});  // window row 14 shows row 16
  pointer.Apply({kRelease, 1, 20, 13});
  MouseSample sample = pointer.Sample();
  EXPECT_EQ(std::tie(sample.col, sample.row, sample.buttons),
            std::make_tuple(20, 15, std::uint16_t{1}));
  pointer.Apply({kPress, 1, 20, 5});  // above the rows left out
  sample = pointer.Sample();
  EXPECT_EQ(std::tie(sample.col, sample.row, sample.buttons),
            std::make_tuple(20, 5, std::uint16_t{1}));
  pointer.Apply({kRelease, 1, 20, 5});
  pointer.Apply({kPress, 1, 20, 23});  // window row 24, below the 23 rows shown
  sample = pointer.Sample();
  EXPECT_EQ(std::tie(sample.row, sample.buttons), std::make_tuple(25, std::uint16_t{0}));
}

// Between two samples a button let go and pressed again reads held in the
// second; the release count tells that it is a new press.
TEST(TerminalPointerTest, ReleasesAreCountedBetweenSamples) {
  TerminalPointer pointer([] {}, kEveryRow);
  pointer.Apply({kPress, 1, 5, 6});
  EXPECT_EQ(pointer.Sample().buttons, 1);
  EXPECT_EQ(pointer.TakeReleases(), 0);
  pointer.Apply({kRelease, 1, 5, 6});
  pointer.Apply({kPress, 1, 5, 6});
  EXPECT_EQ(pointer.Sample().buttons, 1);
  EXPECT_EQ(pointer.TakeReleases(), 1);
  EXPECT_EQ(pointer.TakeReleases(), 0);
}

TEST(TerminalPointerTest, ReadsTheTerminalBeforeEachSample) {
  TerminalPointer* self = nullptr;
  int reads = 0;
  TerminalPointer pointer(
      [&] {
        ++reads;
        self->Apply({kPress, 1, 40, 12});
      },
      kEveryRow);
  self = &pointer;
  const MouseSample sample = pointer.Sample();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(std::tie(sample.col, sample.row, sample.buttons),
            std::make_tuple(40, 12, std::uint16_t{1}));
}

// A click made while the program shows no pointer (the notice, a prompt, a
// child program) must not reach a later status request: released before the
// pointer is hidden, it is forgotten; one released after the hide still counts.
TEST(TerminalPointerTest, HidingThePointerForgetsClicksNotYetSampled) {
  std::vector<MouseReport> pending;
  TerminalPointer* self = nullptr;
  TerminalPointer pointer(
      [&] {
        for (const auto& report : pending) self->Apply(report);
        pending.clear();
      },
      kEveryRow);
  self = &pointer;
  Screen screen;
  MouseDriver driver(pointer, screen);
  auto call = [&](std::uint16_t function) {
    RegisterBlock registers{.ax = function};
    driver.Interrupt(registers);
    return registers;
  };
  call(0);
  pointer.Apply({kPress, 1, 40, 9});
  pointer.Apply({kRelease, 1, 40, 9});
  pending = {{kPress, 1, 41, 9}, {kRelease, 1, 41, 9}};  // still unread in the terminal
  call(2);
  call(1);
  EXPECT_EQ(call(3).bx, 0);

  call(2);
  pointer.Apply({kPress, 1, 70, 15});
  pointer.Apply({kRelease, 1, 70, 15});
  call(1);
  const RegisterBlock status = call(3);
  EXPECT_EQ(status.bx, 1);
  EXPECT_EQ(status.cx, 70 * 8);

  // A button still held when the pointer is hidden is still held afterwards.
  pointer.Apply({kPress, 1, 5, 5});
  call(2);
  EXPECT_EQ(call(3).bx, 1);
}

// What the terminal reports is decided with its capabilities (see
// TerminalCapabilitiesTest).
TEST(MousePresenceTest, PwmouseDecidesElseTheTerminal) {
  const struct {
    std::optional<std::string> pwmouse;
    bool reports, wanted;
  } cases[] = {
      {"on", false, true},          {"ON", false, true},         {"off", true, false},
      {"Off", true, false},         {std::nullopt, true, true},  {"auto", true, true},
      {std::nullopt, false, false}, {"sometimes", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WantsMouseDriver(c.pwmouse, c.reports), c.wanted)
        << c.pwmouse.value_or("(unset)") << c.reports;
  }
}

}  // namespace
}  // namespace pw::platform::terminal
