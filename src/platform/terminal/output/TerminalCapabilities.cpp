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

bool DirectColorClaimed(const TerminalSettings& settings) {
  const std::string colorterm = Lower(settings.colorterm.value_or(""));
  return (colorterm == "truecolor" || colorterm == "24bit") &&
         !UnderScreen(settings.term.value_or(""));
}

// An unknown terminal is taken for one of sixteen colours; a known one
// without colours (or fewer than the eight every palette needs) stays so,
// whatever it answers, since the user chose it.
Palette ChoosePalette(const std::optional<TerminfoEntry>& entry, const TerminalSettings& settings,
                      const TerminalAnswers& answers) {
  const int listed = entry ? entry->controls.colors : 16;
  if (listed < 8) return Palette::kMonochrome;
  const int colors = std::max(listed, answers.colors);
  const Palette own = colors >= 16 ? Palette::kTerminal : Palette::kEightColors;
  if (Lower(settings.palette.value_or("pc")) == "terminal") return own;
  if (DirectColorClaimed(settings) || (entry && entry->direct_color) || answers.direct_color) {
    return Palette::kPcDirect;
  }
  if (colors >= 256) return Palette::kPcIndexed;
  return own;
}

}  // namespace

TerminalCapabilities ChooseCapabilities(const std::optional<TerminfoEntry>& entry,
                                        const TerminalSettings& settings,
                                        const TerminalAnswers& answers) {
  TerminalCapabilities chosen;
  if (entry) {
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
