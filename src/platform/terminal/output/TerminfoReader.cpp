#include "platform/terminal/output/TerminfoReader.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

// Last: it defines a macro for every capability's long name.
#include <term.h>

namespace pw::platform::terminal {
namespace {

bool Flag(const char* name) { return tigetflag(name) > 0; }

// A string capability that is present (absent gives null, a name that is
// no string capability gives -1).
bool HasString(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// A string capability's value without its padding ("$<5>"); empty when the
// entry lacks it.
std::string String(const char* name) {
  if (!HasString(name)) return {};
  std::string text = tigetstr(name);
  for (std::size_t at; (at = text.find("$<")) != std::string::npos;) {
    const std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  return text;
}

// The extended capability RGB, which tells direct colour: a flag, a number
// of bits or a string, as entries differ.
bool HasRgb() { return Flag("RGB") || tigetnum("RGB") > 0 || HasString("RGB"); }

// A control with every run of digits taken for one: the form of a colour
// control whatever its number.
std::string Form(const std::string& control) {
  std::string form;
  for (char c : control) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit || form.empty() || form.back() != '#') form += digit ? '#' : c;
  }
  return form;
}

// The colours the entry sets: the entries of the colour table its setaf
// and setab write (setf and setb where those are all it has), none without
// either pair. An entry of direct colour (RGB, with a count of colours of
// 24 bits) writes the values with setaf above the first few entries of the
// table it keeps: as many as are written in another form than a value.
void ReadColors(TerminalControls& controls) {
  const int listed = std::max(tigetnum("colors"), 0);
  const bool ansi = !controls.setaf.empty() && !controls.setab.empty();
  if (!ansi && (controls.setf.empty() || controls.setb.empty())) return;
  controls.colors = listed;
  if (!ansi || listed < (1 << 24) || !HasRgb()) return;
  controls.direct_values = true;
  const std::string value = Form(Filled(controls.setaf, 0xFFFFFF));
  controls.colors = 256;
  for (int kept : {8, 16}) {
    if (Form(Filled(controls.setaf, kept)) == value) {
      controls.colors = kept;
      break;
    }
  }
}

TerminalControls ReadControls() {
  TerminalControls controls;
  controls.cup = String("cup");
  controls.hpa = String("hpa");
  controls.vpa = String("vpa");
  controls.cuf1 = String("cuf1");
  controls.home = String("home");
  controls.cnorm = String("cnorm");
  controls.civis = String("civis");
  controls.clear = String("clear");
  controls.ech = String("ech");
  controls.rep = String("rep");
  controls.smcup = String("smcup");
  controls.rmcup = String("rmcup");
  controls.bel = String("bel");
  controls.sgr0 = String("sgr0");
  controls.bold = String("bold");
  controls.rev = String("rev");
  controls.setaf = String("setaf");
  controls.setab = String("setab");
  controls.setf = String("setf");
  controls.setb = String("setb");
  controls.setrgbf = String("setrgbf");
  controls.setrgbb = String("setrgbb");
  controls.alternate = {String("acsc"), String("smacs"), String("rmacs"), String("enacs")};
  ReadColors(controls);
  return controls;
}

}  // namespace

std::optional<TerminfoEntry> ReadTerminfo(const std::string& term) {
  if (term.empty()) return std::nullopt;
  int status = 0;
  // The descriptor only serves the window size, which is not used here.
  // Status 1: the entry was found (0: no such entry, -1: no database).
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) return std::nullopt;
  TerminfoEntry entry;
  entry.background_erase = Flag("bce");
  entry.direct_color = HasRgb() || Flag("Tc");  // Tc: the 38;2 form
  entry.mouse = HasString("kmous") || HasString("XM");
  entry.controls = ReadControls();
  del_curterm(cur_term);
  return entry;
}

std::optional<TerminfoEntry> ReadTerminalEntry(const Environment& environment) {
  return ReadTerminfo(environment.Get("TERM").value_or(""));
}

TerminalCapabilities LearnCapabilities(const Environment& environment,
                                       const std::optional<TerminfoEntry>& entry,
                                       const TerminalAnswers& answers, bool linux_console) {
  const TerminalSettings settings{environment.Get("TERM"), environment.Get("COLORTERM"),
                                  environment.Get("PWPALETTE"), linux_console};
  return ChooseCapabilities(entry, settings, answers);
}

TerminalControls ControlsOf(const std::optional<TerminfoEntry>& entry) {
  return entry ? entry->controls : XtermControls();
}

std::optional<std::string> UnusableTerminal(const Environment& environment,
                                            const std::string& program) {
  const std::string term = environment.Get("TERM").value_or("");
  const auto entry = ReadTerminfo(term);
  if (!entry || !entry->controls.cup.empty()) return std::nullopt;
  return program + ": TERM=" + term + " cannot move the cursor; it needs a terminal that can";
}

}  // namespace pw::platform::terminal
