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

Palette ChoosePalette(const std::optional<TerminfoEntry>& entry, const TerminalSettings& settings) {
  if (Lower(settings.palette.value_or("pc")) == "terminal") return Palette::kTerminal;
  if (DirectColourClaimed(settings) || (entry && entry->direct_colour)) return Palette::kPcDirect;
  if (entry && entry->colours >= 256) return Palette::kPcIndexed;
  return Palette::kTerminal;
}

}  // namespace

TerminalCapabilities ChooseCapabilities(const std::optional<TerminfoEntry>& entry,
                                        const TerminalSettings& settings) {
  return {entry ? entry->background_erase : true, ChoosePalette(entry, settings), entry ? entry->repeat : true};
}

}  // namespace pw::platform::terminal
