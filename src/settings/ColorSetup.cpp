/*
 * Lets the user pick a colour pair by number and try it out before keeping it. Each pass redraws
 * the samples, reads the two numbers straight into the shared state, and asks again until the pair
 * is usable and not turned down. The accepted pair stays in the state whether or not it is also
 * written to the colour file.
 */
#include <string>

#include "platform/doskernel/ColorFile.h"
#include "platform/machine/LineInput.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/UpperCase.h"
#include "settings/Settings.h"
#include "ui/Mouse.h"

namespace pw {
namespace {

const std::string kBlocks(5, '\xDB');  // five full blocks

void Sample(platform::Screen& screen, int color, const std::string& text) {
  screen.SetColors(color, 0);
  screen.Write(text);
}

// "    [ n ] █████" for 1-9, "   [ nn ] █████" for 11-15: 15 columns each,
// the closing bracket in column 9.
void ForegroundSample(platform::Screen& screen, int color) {
  const std::string lead = color < 10 ? "    [" : "   [";
  Sample(screen, color, lead + platform::NumberText(color) + "] " + kBlocks);
}

// The samples of every colour on black, the headings and the note, rows 1-19.
void DrawColorChoices(platform::Screen& screen) {
  screen.WriteLine();
  screen.WriteLine();
  screen.WriteLine("                      Screen Attribute Selection Choices");
  screen.WriteLine();
  screen.WriteLine();
  screen.WriteLine("                              Foreground Colors");
  screen.WriteLine();
  for (int color = 1; color <= 5; ++color) ForegroundSample(screen, color);
  screen.WriteLine();
  screen.WriteLine();
  for (int color = 6; color <= 9; ++color) ForegroundSample(screen, color);
  // 10 has no blank after its bracket, yet fills the same 15 columns, so the row of five still
  // takes 75.
  Sample(screen, 10, "    [10 ] " + kBlocks);
  screen.WriteLine();
  screen.WriteLine();
  for (int color = 11; color <= 15; ++color) ForegroundSample(screen, color);
  screen.WriteLine();
  screen.SetColors(7, 0);
  screen.WriteLine();
  screen.WriteLine();
  screen.WriteLine("                              Background Colors");
  screen.WriteLine();
  // Background colours are shown as blocks in that foreground on black; seven samples of 11
  // columns take 77, so they stay on one row.
  for (int color = 1; color <= 7; ++color) {
    Sample(screen, color, " [" + platform::NumberText(color) + "]" + kBlocks);
  }
  screen.WriteLine();
  screen.SetColors(7, 0);
  screen.WriteLine();
  screen.WriteLine("           NOTE:  Choose 0 for Black in background OR foreground.");
}

// Both questions share row 21, so the row is blanked first, or the earlier question and its answer
// would show behind the new one.
std::int16_t AskColor(Program& program, std::string_view prompt) {
  platform::Screen& screen = program.pc.screen;
  screen.Locate(21, 1);
  screen.WriteLine(std::string(79, ' '));
  screen.Locate(21, 1);
  return platform::InputNumber(screen, program.pc.keyboard, prompt, platform::AfterEnter::kNextRow);
}

}  // namespace

void ColorSetup(Program& program) {
  ShellState& state = program.state;
  platform::Screen& screen = program.pc.screen;
  platform::Keyboard& keyboard = program.pc.keyboard;
  for (;;) {
    // A pass after a refused trial still has the trial colours set, and the clear would use them.
    screen.SetColors(7, 0);
    screen.Clear();
    if (state.MouseFound == "YES") MouseShow(program.pc);
    DrawColorChoices(screen);
    state.ForeColor = AskColor(program, "Enter the number for the foreground color (0-15):");
    state.BackColor = AskColor(program, "Enter the number for the background color (0-7):");
    // Two equal numbers, or a pair the program cannot draw with, are asked
    // again. A background of 8-15 is taken as the colour it shows.
    if (state.BackColor == state.ForeColor ||
        !platform::IsUsableColorPair(state.ForeColor, state.BackColor))
      continue;
    // Done after the check, so the state ends up with 0-7: a typed 12 is kept as 4.
    state.BackColor = static_cast<std::int16_t>(platform::ShownBackground(state.BackColor));
    screen.Locate(23, 24);
    // The question is itself the trial, drawn in the chosen pair.
    screen.SetColors(state.ForeColor, state.BackColor);
    const std::string confirm = platform::InputText(
        screen, keyboard, "This is your choice. OK? (Y/N): ", platform::AfterEnter::kNextRow);
    // Only N or n starts over; an empty answer accepts the pair.
    if (platform::UpperCase(confirm) != "N") break;
  }
  screen.Locate(23, 24);
  screen.WriteLine(std::string(36, ' '));
  screen.Locate(23, 24);
  const std::string save = platform::InputText(
      screen, keyboard, "Save this color set to disk (Y/N)? ", platform::AfterEnter::kNextRow);
  // Here only Y or y acts; an empty answer saves nothing.
  if (platform::UpperCase(save) == "Y") {
    platform::WriteColorFile(program.pc.dos, state.HomeDir, state.ForeColor, state.BackColor);
  }
  if (state.MouseFound == "YES") MouseHide(program.pc);
}

}  // namespace pw
