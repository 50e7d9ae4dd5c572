#pragma once
// What the renderer may rely on in the terminal it draws on, decided from
// the terminal's terminfo entry and the environment:
//  - background colour erase: whether erased cells take the background set
//    (without it they show the terminal's own background);
//  - the palette: the PC's colour values where the terminal shows 256
//    colours or direct colour, unless PWPALETTE is "terminal"; the
//    terminal's own sixteen colours otherwise;
//  - whether the repeat control is worth trying: never where the entry
//    lacks it; the probe decides where the entry has it or TERM is unknown.
// A TERM that terminfo does not know is taken for an xterm-compatible
// terminal of sixteen colours with background colour erase.

#include <optional>
#include <string>

#include "platform/terminal/output/ColourPalette.h"

namespace pw::platform::terminal {

// The capabilities of one terminfo entry that the renderer cares about.
struct TerminfoEntry {
  bool background_erase = false;  // bce
  int colours = 0;                // colors; 0 when the entry has none
  bool direct_colour = false;     // RGB or Tc
  bool repeat = false;            // rep
  bool operator==(const TerminfoEntry&) const = default;
};

struct TerminalCapabilities {
  bool background_erase;
  Palette palette;
  bool may_repeat;
  bool operator==(const TerminalCapabilities&) const = default;
};

// The settings the choice depends on besides the entry.
struct TerminalSettings {
  std::optional<std::string> term;       // TERM
  std::optional<std::string> colorterm;  // COLORTERM
  std::optional<std::string> palette;    // PWPALETTE: "pc" (the default) or "terminal"
};

// entry: TERM's entry, or nothing when terminfo does not know TERM.
TerminalCapabilities ChooseCapabilities(const std::optional<TerminfoEntry>& entry,
                                        const TerminalSettings& settings);

}  // namespace pw::platform::terminal
