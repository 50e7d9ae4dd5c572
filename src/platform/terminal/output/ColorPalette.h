#pragma once
// The colours of the screen's attribute bytes on a terminal. The screen
// numbers its sixteen colours the PC way (blue, green and red bits, then
// bright); a palette says how each is asked of the terminal: as one of the
// terminal's own sixteen colours, whatever values it gives them, or as the
// value the PC shows, directly or as the nearest entry of the 256-colour
// table.

#include <string>

namespace pw::platform::terminal {

enum class Palette {
  kTerminal,     // the terminal's sixteen colours: SGR 30-37 and 90-97, 40-47
  kPcIndexed,    // the PC's values, as the nearest of the colour cube and grey ramp
  kPcDirect,     // the PC's values as direct colour
  kEightColors,  // the terminal's eight, SGR 30-37 and 40-47, bold for the bright ones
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

// How a colour pair shows on a terminal: bold, reverse video and the SGR
// parameters of its colours ("34", "38;5;19", "38;2;0;0;170"; empty for
// none). In eight colours the bright foregrounds are bold. Without colours
// a light background (light grey: the highlight, the buttons, the open
// title), or one lighter than its foreground, is reverse video, a bright
// foreground is bold, the rest plain.
struct ColorLook {
  bool bold = false;
  bool reverse = false;
  const std::string* foreground = nullptr;
  const std::string* background = nullptr;
  bool operator==(const ColorLook&) const = default;
};
// foreground 0-15, background 0-7.
ColorLook LookOf(Palette palette, int foreground, int background);

// The SGR parameters that set a colour number as the foreground (0-15) or
// the background (0-7) in one of the first three palettes.
const std::string& ForegroundParameters(Palette palette, int color);
const std::string& BackgroundParameters(Palette palette, int color);

}  // namespace pw::platform::terminal
