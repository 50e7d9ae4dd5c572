#pragma once
// The colours of the screen's attribute bytes on a terminal. The screen
// numbers its sixteen colours the PC way (blue, green and red bits, then
// bright); a palette says which colour of the terminal each is asked as:
// one of the terminal's own sixteen, whatever values it gives them, or the
// value the PC shows, directly or as the nearest entry of the 256-colour
// table. How a colour is written is the terminal's entry's business
// (TerminalControls).

#include <optional>

namespace pw::platform::terminal {

enum class Palette {
  kTerminal,     // the terminal's sixteen colours
  kPcIndexed,    // the PC's values, as the nearest of the colour cube and grey ramp
  kPcDirect,     // the PC's values as direct colour
  kEightColors,  // the terminal's first eight, bold for the bright ones
  kMonochrome,   // no colours: the PC's monochrome rendering (see LookOf)
};

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The value the PC shows for a colour number 0-15.
Rgb PcColorValue(int color);
// The entry of the 256-colour table nearest to a value: one of the colour
// cube (16-231) or the grey ramp (232-255), never one of the first sixteen,
// which terminals let the user change.
int NearestTableColor(Rgb value);

// A colour as the terminal is asked for it: an entry of its colour table
// (the first sixteen in the ANSI order: black, red, green, yellow, blue,
// magenta, cyan, white, then the same bright), or a value.
struct TerminalColor {
  int index = 0;
  std::optional<Rgb> value = std::nullopt;  // the value, in place of the table
  bool operator==(const TerminalColor&) const = default;
};

// The colour a PC colour number 0-15 is asked as in a palette of colours.
TerminalColor ColorIn(Palette palette, int color);

// How a colour pair shows on a terminal: bold, reverse video and its
// colours (none without colours). In eight colours the bright foregrounds
// are bold. Without colours a light background (light grey: the highlight,
// the buttons, the open title), or one lighter than its foreground, is
// reverse video, a bright foreground is bold, the rest plain.
struct ColorLook {
  bool bold = false;
  bool reverse = false;
  std::optional<TerminalColor> foreground, background;
  bool operator==(const ColorLook&) const = default;
};
// foreground 0-15, background 0-7.
ColorLook LookOf(Palette palette, int foreground, int background);

}  // namespace pw::platform::terminal
