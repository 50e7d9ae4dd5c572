#include "platform/terminal/output/TerminfoReader.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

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
bool DirectColor() { return Flag("RGB") || tigetnum("RGB") > 0 || HasString("RGB") || Flag("Tc"); }

// A parameterised capability for one number, without its padding ("$<5>").
std::string Instance(const char* capability, int number) {
  if (!HasString(capability)) return {};
  std::string text = tiparm(tigetstr(capability), number);
  for (std::size_t at; (at = text.find("$<")) != std::string::npos;) {
    const std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  return text;
}

// The colours the entry sets through the ANSI controls the renderer sends:
// 30-37 and 40-47, 90-97 for the bright ones of sixteen, 38;5 and 48;5 for
// the table of 256.
int AnsiColors(int listed) {
  const auto sends = [](int color, std::string_view foreground, std::string_view background) {
    return Instance("setaf", color) == "\x1b[" + std::string(foreground) + "m" &&
           Instance("setab", color) == "\x1b[" + std::string(background) + "m";
  };
  if (listed < 8 || !sends(1, "31", "41") || !sends(7, "37", "47")) return 0;
  if (listed < 16 || !sends(9, "91", "101")) return 8;
  if (listed < 256 || !sends(100, "38;5;100", "48;5;100")) return 16;
  return listed;
}

}  // namespace

std::optional<TerminfoEntry> ReadTerminfo(const std::string& term) {
  if (term.empty()) return std::nullopt;
  int status = 0;
  // The descriptor only serves the window size, which is not used here.
  // Status 1: the entry was found (0: no such entry, -1: no database).
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) return std::nullopt;
  TerminfoEntry entry;
  entry.cursor_addressing = HasString("cup");
  entry.column_moves = HasString("hpa");
  entry.character_erase = HasString("ech");
  entry.background_erase = Flag("bce");
  entry.colors = AnsiColors(std::max(tigetnum("colors"), 0));
  entry.direct_color = DirectColor();
  entry.mouse = HasString("kmous") || HasString("XM");
  del_curterm(cur_term);
  return entry;
}

TerminalCapabilities LearnCapabilities(const Environment& environment,
                                       const TerminalAnswers& answers, bool linux_console) {
  const TerminalSettings settings{environment.Get("TERM"), environment.Get("COLORTERM"),
                                  environment.Get("PWPALETTE"), linux_console};
  return ChooseCapabilities(ReadTerminfo(settings.term.value_or("")), settings, answers);
}

std::optional<std::string> UnusableTerminal(const Environment& environment,
                                            const std::string& program) {
  const std::string term = environment.Get("TERM").value_or("");
  const auto entry = ReadTerminfo(term);
  if (!entry || entry->cursor_addressing) return std::nullopt;
  return program + ": TERM=" + term + " cannot move the cursor; it needs a terminal that can";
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
  return ReadAlternateCharset(environment.Get("TERM").value_or(""))
      .value_or(XtermAlternateCharset());
}

}  // namespace pw::platform::terminal
