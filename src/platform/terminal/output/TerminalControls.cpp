#include "platform/terminal/output/TerminalControls.h"

// Last: it defines a macro for every capability's long name.
#include <term.h>

namespace pw::platform::terminal {
namespace {

// setf and setb number the colours the PC way, blue in bit 0 and red in
// bit 2; the table the ANSI way, the other way round.
int PcOrder(int index) {
  return (index & 8) | ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2);
}

std::string Channels(Rgb value) {
  return std::to_string(value.red) + ";" + std::to_string(value.green) + ";" +
         std::to_string(value.blue);
}

// The number setaf takes for a value. The entries of the table it writes
// come first (xterm-direct writes 0-7 as its eight colours): a value among
// them is sent one step lighter in each channel, which no eye tells apart.
int DirectNumber(const TerminalControls& controls, Rgb value) {
  const int number = value.red << 16 | value.green << 8 | value.blue;
  return number < controls.colors ? number + 0x010101 : number;
}

// One of the ways a colour is set: for the foreground or the background.
struct ColorWay {
  const std::string TerminalControls::*table;     // setaf, setab
  const std::string TerminalControls::*pc_table;  // setf, setb
  const std::string TerminalControls::*values;    // setrgbf, setrgbb
  const char* low;                                // 30, 40: the first eight
  const char* bright;                             // 90, 100: the bright eight
  const char* extended;                           // 38, 48: the 256 and the values
};
constexpr ColorWay kForeground{
    &TerminalControls::setaf, &TerminalControls::setf, &TerminalControls::setrgbf, "3", "9", "38"};
constexpr ColorWay kBackground{
    &TerminalControls::setab, &TerminalControls::setb, &TerminalControls::setrgbb, "4", "10", "48"};

std::string ColorControl(const TerminalControls& controls, TerminalColor color,
                         const ColorWay& way) {
  const std::string& table = controls.*way.table;
  if (color.value) {
    const Rgb value = *color.value;
    if (!(controls.*way.values).empty()) {
      return Filled(controls.*way.values, value.red, value.green, value.blue);
    }
    if (controls.direct_values && !table.empty()) {
      return Filled(table, DirectNumber(controls, value));
    }
    return "\x1b[" + std::string(way.extended) + ";2;" + Channels(value) + "m";
  }
  const int index = color.index;
  if (index < controls.colors) {
    if (!table.empty()) return Filled(table, index);
    if (!(controls.*way.pc_table).empty()) return Filled(controls.*way.pc_table, PcOrder(index));
  }
  if (index < 8) return "\x1b[" + std::string(way.low) + std::to_string(index) + "m";
  if (index < 16) return "\x1b[" + std::string(way.bright) + std::to_string(index - 8) + "m";
  return "\x1b[" + std::string(way.extended) + ";5;" + std::to_string(index) + "m";
}

bool IsSgrParameter(char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }

}  // namespace

TerminalControls XtermControls() {
  TerminalControls xterm;
  xterm.cup = "\x1b[%i%p1%d;%p2%dH";
  xterm.hpa = "\x1b[%i%p1%dG";
  xterm.vpa = "\x1b[%i%p1%dd";
  xterm.cuf1 = "\x1b[C";
  xterm.home = "\x1b[H";
  xterm.cnorm = "\x1b[?25h";
  xterm.civis = "\x1b[?25l";
  xterm.clear = "\x1b[H\x1b[2J";
  xterm.ech = "\x1b[%p1%dX";
  xterm.rep = "%p1%c\x1b[%p2%{1}%-%db";
  xterm.smcup = "\x1b[?1049h";
  xterm.rmcup = "\x1b[?1049l";
  xterm.bel = "\a";
  xterm.sgr0 = "\x1b[0m";
  xterm.bold = "\x1b[1m";
  xterm.rev = "\x1b[7m";
  xterm.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  xterm.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  xterm.colors = 256;
  xterm.alternate = XtermAlternateCharset();
  return xterm;
}

std::string Filled(const std::string& control, int first, int second, int third) {
  if (control.empty()) return {};
  const char* filled = ::tiparm(control.c_str(), first, second, third);
  return filled == nullptr ? std::string() : std::string(filled);
}

std::string ForegroundControl(const TerminalControls& controls, TerminalColor color) {
  return ColorControl(controls, color, kForeground);
}

std::string BackgroundControl(const TerminalControls& controls, TerminalColor color) {
  return ColorControl(controls, color, kBackground);
}

std::optional<SgrSplit> SplitSgr(std::string_view control) {
  std::optional<SgrSplit> split;
  for (std::size_t at = control.find("\x1b["); at != std::string_view::npos;
       at = control.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < control.size() && IsSgrParameter(control[end])) ++end;
    if (end == control.size() || control[end] != 'm') continue;
    if (split) return std::nullopt;  // a second one
    const std::string_view parameters = control.substr(at + 2, end - at - 2);
    split = SgrSplit{std::string(control.substr(0, at)),
                     parameters.empty() ? "0" : std::string(parameters),
                     std::string(control.substr(end + 1))};
  }
  return split;
}

}  // namespace pw::platform::terminal
