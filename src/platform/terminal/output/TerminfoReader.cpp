#include "platform/terminal/output/TerminfoReader.h"

#include <algorithm>

#include <unistd.h>

// Last: it defines a macro for every capability name.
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

// A string capability's value; empty when the entry lacks it.
std::string String(const char* name) { return HasString(name) ? tigetstr(name) : ""; }

// Direct colour is told by the extended capability RGB (a flag, a number of
// bits or a string, as entries differ) or by Tc.
bool DirectColour() { return Flag("RGB") || tigetnum("RGB") > 0 || HasString("RGB") || Flag("Tc"); }

}  // namespace

std::optional<TerminfoEntry> ReadTerminfo(const std::string& term) {
  if (term.empty()) return std::nullopt;
  int status = 0;
  // The descriptor only serves the window size, which is not used here.
  // Status 1: the entry was found (0: no such entry, -1: no database).
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) return std::nullopt;
  TerminfoEntry entry;
  entry.background_erase = Flag("bce");
  entry.colours = std::max(tigetnum("colors"), 0);
  entry.direct_colour = DirectColour();
  entry.repeat = HasString("rep");
  del_curterm(cur_term);
  return entry;
}

TerminalCapabilities LearnCapabilities(const Environment& environment) {
  const TerminalSettings settings{environment.Get("TERM"), environment.Get("COLORTERM"),
                                  environment.Get("PWPALETTE")};
  return ChooseCapabilities(ReadTerminfo(settings.term.value_or("")), settings);
}

std::optional<AlternateCharset> ReadAlternateCharset(const std::string& term) {
  if (term.empty()) return std::nullopt;
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) return std::nullopt;
  AlternateCharset alternate{String("acsc"), String("smacs"), String("rmacs"), String("enacs")};
  del_curterm(cur_term);
  return alternate;
}

AlternateCharset LearnAlternateCharset(const Environment& environment) {
  return ReadAlternateCharset(environment.Get("TERM").value_or("")).value_or(XtermAlternateCharset());
}

}  // namespace pw::platform::terminal
