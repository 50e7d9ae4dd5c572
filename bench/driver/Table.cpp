#include "Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>

namespace bench {
namespace {

// Nearest-rank percentile of the samples; nothing without samples.
std::optional<double> Percentile(std::vector<double> samples, double percent) {
  if (samples.empty()) return std::nullopt;
  std::sort(samples.begin(), samples.end());
  const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

std::optional<double> Number(const std::optional<std::size_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}
std::optional<double> Number(const std::optional<long>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

struct Bound {
  std::string text;                    // as printed, "—" for none
  std::function<bool(double)> holds;   // empty for none
};

Bound AtMost(double limit, const char* text) { return {text, [limit](double v) { return v <= limit; }}; }
Bound Under(double limit, const char* text) { return {text, [limit](double v) { return v < limit; }}; }
Bound NoBound() { return {"—", {}}; }

// One measure: how to read it from a run's figures and what it must reach
// without and with the mouse driver.
struct Measure {
  std::string label;
  int decimals;
  std::function<std::optional<double>(const Figures&)> read;
  bool reference_applies;
  Bound without_mouse;
  Bound with_mouse;
};

std::string Format(const std::optional<double>& value, int decimals) {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::string Ratio(const std::optional<double>& ours, const std::optional<double>& reference) {
  if (!ours || !reference || *reference == 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ours / *reference);
  return text;
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  // Width in characters: continuation bytes of UTF-8 take no room.
  std::size_t shown = 0;
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
  const std::string fill(shown < width ? width - shown : 0, ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

void PrintTable(std::ostream& out, const Results& results) {
  const std::string runs = std::to_string(results.settings.startup_runs);
  const std::string keys = std::to_string(results.settings.latency_keys);
  const std::string idle = std::to_string(results.settings.idle.count() / 1000);
  const std::vector<Measure> measures = {
      {"first screen, ms from start (median of " + runs + ")", 1,
       [](const Figures& f) { return Percentile(f.startup_ms, 50); }, true, AtMost(30, "≤ 30"),
       AtMost(30, "≤ 30")},
      {"first screen, bytes", 0, [](const Figures& f) { return Number(f.first_screen_bytes); }, true,
       AtMost(7000, "≤ 7000"), AtMost(7000, "≤ 7000")},
      {"Esc, a pass ending on the same screen, bytes", 0,
       [](const Figures& f) { return Number(f.unchanged_pass_bytes); }, false, AtMost(16, "≤ 16"),
       AtMost(16, "≤ 16")},
      {"Down in the File menu, bytes", 0, [](const Figures& f) { return Number(f.down_bytes); }, true,
       AtMost(160, "≤ 160"), AtMost(160, "≤ 160")},
      {"Right, File to Printer, bytes", 0, [](const Figures& f) { return Number(f.menu_switch_bytes); },
       false, AtMost(1000, "≤ 1000"), AtMost(1000, "≤ 1000")},
      {"F then 7, the quit question, bytes", 0,
       [](const Figures& f) { return Number(f.quit_question_bytes); }, false, NoBound(), NoBound()},
      {"key latency, Down, ms (median of " + keys + ")", 2,
       [](const Figures& f) { return Percentile(f.latency_ms, 50); }, true, Under(2, "< 2"), NoBound()},
      {"key latency, Down, ms (95th percentile)", 2,
       [](const Figures& f) { return Percentile(f.latency_ms, 95); }, true, Under(2, "< 2"), NoBound()},
      {"idle CPU over " + idle + " s, % of one core", 2,
       [](const Figures& f) { return f.idle_cpu_percent; }, true, Under(0.5, "< 0.5"), Under(1, "< 1")},
      {"idle wake-ups per second", 1, [](const Figures& f) { return f.idle_wakeups_per_second; }, true,
       NoBound(), NoBound()},
      {"idle output over " + idle + " s, bytes", 0, [](const Figures& f) { return Number(f.idle_bytes); },
       true, NoBound(), NoBound()},
      {"peak resident memory (VmHWM), KiB", 0,
       [](const Figures& f) { return Number(f.peak_resident_kib); }, true, Under(4096, "< 4096"),
       Under(4096, "< 4096")},
  };

  const std::vector<std::size_t> widths = {46, 5, 9, 9, 6, 7, 4};
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      text += Pad(cells[i], widths[i], i >= 2 && i <= 4);
      if (i + 1 < cells.size()) text += "  ";
    }
    out << text << "\n";
  };
  line({"measure", "mouse", "paperwren", "dialog", "ratio", "bound", "met"});
  line({std::string(46, '-'), "-----", "---------", "---------", "------", "-------", "----"});
  for (const Measure& measure : measures) {
    const auto reference = measure.reference_applies ? measure.read(results.reference) : std::nullopt;
    for (const bool mouse : {false, true}) {
      const Figures& ours = mouse ? results.with_mouse : results.without_mouse;
      const Bound& bound = mouse ? measure.with_mouse : measure.without_mouse;
      const auto value = measure.read(ours);
      std::string met = "—";
      if (bound.holds) met = !value ? "?" : bound.holds(*value) ? "yes" : "NO";
      line({mouse ? "" : measure.label, mouse ? "on" : "off", Format(value, measure.decimals),
            Format(reference, measure.decimals), Ratio(value, reference), bound.text, met});
    }
  }

  out << "\n"
      << "n/a for dialog: it has no such interaction. dialog has one mode: its figures stand in both rows.\n"
      << "With a mouse driver the menu reads a key after each mouse status request, which opens with a\n"
      << "pause of about 83 ms: the key latency is then what is left of that pause.\n\n";
  for (const bool mouse : {false, true}) {
    const Figures& ours = mouse ? results.with_mouse : results.without_mouse;
    out << "paperwren, mouse " << (mouse ? "on" : "off") << ": exit status after the quit "
        << (ours.exit_status ? std::to_string(*ours.exit_status) : "n/a") << "; start directory "
        << ours.shown_start_directory << "\n";
  }
  out << "dialog: exit status after Enter "
      << (results.reference.exit_status ? std::to_string(*results.reference.exit_status) : "n/a") << "\n";
  const auto report = [&](const char* name, const Figures& figures) {
    if (!figures.error.empty()) out << "\n" << name << " stopped early: " << figures.error << "\n";
  };
  report("paperwren (mouse off)", results.without_mouse);
  report("paperwren (mouse on)", results.with_mouse);
  report("dialog", results.reference);
}

}  // namespace bench
