#pragma once
// What the renderer may rely on in the terminal it draws on, decided from
// the terminal's terminfo entry, what the terminal answered when asked, and
// the environment (the controls themselves are the entry's:
// TerminalControls):
//  - background colour erase (without it erased cells show the terminal's
//    own background);
//  - the palette: an entry that sets no colours gets the PC's monochrome
//    rendering; with colours, the PC's colour values where the terminal
//    shows 256 colours or direct colour (by its entry, its answers or
//    COLORTERM), unless PWPALETTE is "terminal"; the terminal's own sixteen
//    colours otherwise, or its eight with bold for the bright ones;
//  - the repeat control, where the terminal was seen to carry it out;
//  - whether the terminal answers questions at all;
//  - whether PWMOUSE=auto takes the mouse: where the entry reports it
//    (kmous, XM) or the terminal names itself (XTVERSION); never on the
//    Linux console, whose reports need a mouse daemon.
// A TERM that terminfo does not know, or none, is taken for an
// xterm-compatible terminal of sixteen colours with background colour
// erase and the mouse.

#include <optional>
#include <string>

#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/TerminalControls.h"
#include "platform/terminal/tty/TerminalAnswers.h"

namespace pw::platform::terminal {

// What the choice takes from a terminfo entry, and the entry's controls.
struct TerminfoEntry {
  bool background_erase = false;  // bce
  bool direct_color = false;      // RGB or Tc
  bool mouse = false;             // kmous or XM
  TerminalControls controls;
  bool operator==(const TerminfoEntry&) const = default;
};

struct TerminalCapabilities {
  bool background_erase = true;
  Palette palette = Palette::kTerminal;
  Repeat repeat = Repeat::kNone;
  bool mouse = true;
  bool answers = false;  // the terminal answers questions
  bool operator==(const TerminalCapabilities&) const = default;
};

// The settings the choice depends on besides the entry and the answers.
struct TerminalSettings {
  std::optional<std::string> term{};       // TERM
  std::optional<std::string> colorterm{};  // COLORTERM
  std::optional<std::string> palette{};    // PWPALETTE: "pc" (the default) or "terminal"
  bool linux_console = false;              // the terminal is a Linux virtual console
};

// entry: TERM's entry, or nothing when terminfo does not know TERM.
TerminalCapabilities ChooseCapabilities(const std::optional<TerminfoEntry>& entry,
                                        const TerminalSettings& settings,
                                        const TerminalAnswers& answers = {});

}  // namespace pw::platform::terminal
