#pragma once
// The controls the program sends to a terminal, each as the terminal's
// terminfo entry writes it: the entry's strings, named as terminfo names
// them, kept without their padding ("$<5>", which no terminal of today
// needs) and filled in with their numbers through the terminfo library's
// parameter language (Filled). A control the entry lacks is empty, and the
// program does without it: no alternate screen without smcup, a cursor
// always shown without civis, full cursor addresses without hpa.
//
// Colours are asked for as entries of the terminal's colour table or as
// values (ColorPalette); ForegroundControl and BackgroundControl write them
// with the entry's setaf and setab (setf and setb where those are all it
// has, setrgbf and setrgbb for values where it has them). A colour beyond
// what the entry writes, which only the terminal's answers or COLORTERM
// can promise, goes out in the form that promise stands for: 90-97 and
// 100-107 for sixteen colours, 38;5 and 48;5 for the table of 256,
// 38;2 and 48;2 for values.

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/TerminalGlyphs.h"

namespace pw::platform::terminal {

struct TerminalControls {
  // The cursor: the address (row, column, 0-based), the column and row
  // alone, one step right, the top left corner; shown (cnorm) and hidden.
  std::string cup, hpa, vpa, cuf1, home, cnorm, civis;
  // The screen erased in the colours set, the cursor home; so many
  // characters from the cursor erased; the character given repeated so
  // many times in all.
  std::string clear, ech, rep;
  // The alternate screen, switched on and off.
  std::string smcup, rmcup;
  std::string bel;
  // The looks: all attributes off, bold, reverse video; the colours.
  std::string sgr0, bold, rev, setaf, setab, setf, setb, setrgbf, setrgbb;
  // How many entries of its colour table the entry writes (0: no colours).
  int colors = 0;
  // setaf and setab take colour values (red * 65536 + green * 256 + blue)
  // above those entries.
  bool direct_values = false;
  AlternateCharset alternate;
  bool operator==(const TerminalControls&) const = default;
};

// The set a terminal terminfo does not know is taken to have: xterm's
// controls, the colours of its 256-colour entry.
TerminalControls XtermControls();

// A control with its numbers filled in, as the terminfo library writes it.
std::string Filled(const std::string& control, int first = 0, int second = 0, int third = 0);

// The control that sets a colour as the foreground or the background.
std::string ForegroundControl(const TerminalControls& controls, TerminalColor color);
std::string BackgroundControl(const TerminalControls& controls, TerminalColor color);

// A control that holds one select-graphic-rendition control (ESC [, its
// parameters, m), split around it, so that it can be sent together with
// others in one: what comes before it and after it, and its parameters ("0"
// where it has none). Nothing for a control that holds none, or more.
struct SgrSplit {
  std::string before, parameters, after;
  bool operator==(const SgrSplit&) const = default;
};
std::optional<SgrSplit> SplitSgr(std::string_view control);

}  // namespace pw::platform::terminal
