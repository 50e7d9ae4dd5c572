#include "platform/terminal/output/TerminalCapabilities.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace pw::platform::terminal {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// GNU screen ("screen", "screen-256color", "screen.xterm-256color") hands
// its windows the COLORTERM of the terminal it runs in, but shows no direct
// colour itself: it drops such colours.
bool UnderScreen(std::string_view term) {
  return term == "screen" || term.starts_with("screen-") || term.starts_with("screen.");
}

bool DirectColourClaimed(const TerminalSettings& settings) {
  const std::string colorterm = Lower(settings.colorterm.value_or(""));
  return (colorterm == "truecolor" || colorterm == "24bit") && !UnderScreen(settings.term.value_or(""));
}

// An unknown terminal is taken for one of sixteen colours; a known one
// without colours stays so, whatever it answers, since the user chose it.
Palette ChoosePalette(const std::optional<TerminfoEntry>& entry, const TerminalSettings& settings,
                      const TerminalAnswers& answers) {
  const int listed = entry ? entry->colours : 16;
  if (listed == 0) return Palette::kMonochrome;
  const int colours = std::max(listed, answers.colours);
  const Palette own = colours >= 16 ? Palette::kTerminal : Palette::kEightColours;
  if (Lower(settings.palette.value_or("pc")) == "terminal") return own;
  if (DirectColourClaimed(settings) || (entry && entry->direct_colour) || answers.direct_colour) {
    return Palette::kPcDirect;
  }
  if (colours >= 256) return Palette::kPcIndexed;
  return own;
}

}  // namespace

TerminalCapabilities ChooseCapabilities(const std::optional<TerminfoEntry>& entry,
                                        const TerminalSettings& settings, const TerminalAnswers& answers) {
  TerminalCapabilities chosen;
  if (entry) {
    chosen.column_moves = entry->column_moves;
    chosen.character_erase = entry->character_erase;
    chosen.background_erase = entry->background_erase;
    chosen.mouse = entry->mouse || answers.mouse;
  }
  chosen.palette = ChoosePalette(entry, settings, answers);
  chosen.repeat = answers.repeat;
  chosen.answers = answers.answered;
  if (settings.linux_console) chosen.mouse = false;
  return chosen;
}

}  // namespace pw::platform::terminal
