/*
 * Turns the results of a benchmark run into a plain-text table, explanatory notes and a list of
 * runs that stopped early, all written to one stream. PrintTable first gathers rows, each pairing
 * the figures of one run with those of the reference and a bound, and then groups them under
 * measures that know how to read one number out of a set of figures. A single loop at the end
 * reads, formats and judges every row, so a new measure needs only an entry in that list. A figure
 * that was not taken travels as an empty optional and comes out as "n/a" instead of a number.
 */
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
  // Without this the clamp below would get an upper limit of 0 under its lower limit of 1, and the
  // index would point into an empty vector.
  if (samples.empty()) return std::nullopt;
  // The samples came by value, so sorting leaves the caller's figures in the order they were
  // measured.
  std::sort(samples.begin(), samples.end());
  // Five samples at 50 percent give 2.5, rounded up to rank 3, the middle one; four samples give
  // rank 2, the lower of the two in the middle. No average is taken, so the result is a time that
  // was really measured.
  const auto rank =
      static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(samples.size())));
  // Ranks count from 1 and indexes from 0. The lower limit matters for a percentage of 0, whose
  // rank 0 would wrap round when 1 is taken from it.
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// Brings a count to the type that Measure::read returns and keeps "not measured" apart from a
// measured 0. The overload below does the same for signed figures.
std::optional<double> Number(const std::optional<std::size_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}
std::optional<double> Number(const std::optional<long>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

// The text and the test are independent: nothing checks that they name the same limit, so a
// changed limit has to be changed in both arguments at the call.
struct Bound {
  std::string text;                   // as printed, "—" for none
  std::function<bool(double)> holds;  // empty for none
};

Bound AtMost(double limit, const char* text) {
  return {text, [limit](double v) { return v <= limit; }};
}
// Strict, unlike AtMost: with a limit of 2, a latency of exactly 2.0 ms does not meet the bound.
Bound Under(double limit, const char* text) {
  return {text, [limit](double v) { return v < limit; }};
}
// The empty function is what the printing loop looks at to show "—" in the last column, whatever
// the figure is.
Bound NoBound() { return {"—", {}}; }
// At most a quarter more than the least the screen can cost there, when
// that is known.
constexpr double kOverFloor = 1.25;
Bound NearFloor(const std::optional<std::size_t>& floor) {
  if (!floor) return NoBound();
  // A floor of 1001 bytes gives 1251.25, which is shown as "≤ 1251"; the test keeps the unrounded
  // limit.
  const double limit = kOverFloor * static_cast<double>(*floor);
  char text[32];
  std::snprintf(text, sizeof text, "≤ %.0f", limit);
  return {text, [limit](double v) { return v <= limit; }};
}
// At most twice the reference's figure, when there is one.
Bound TwiceAtMost(const std::optional<double>& reference) {
  // The bound is still printed when the reference has no figure, but with no test behind it the
  // row is neither passed nor failed.
  if (!reference) return {"≤ 2×", {}};
  // The limit is worked out now and held by value, so the test does not depend on the reference
  // optional after the return: a reference of 40 ms allows up to 80 ms.
  return {"≤ 2×", [limit = 2 * *reference](double v) { return v <= limit; }};
}

// One row: a figure of one run beside the reference's (none: the reference
// has no such interaction) and the bound it must reach.
struct Row {
  std::string run;
  // Both pointers refer into the Results given to PrintTable and own nothing, so rows must not
  // outlive it. This one is dereferenced without a check and must not be null; the reference may
  // be.
  const Figures* ours;
  const Figures* reference;
  Bound bound;
};

// One measure: how to read it from a run's figures, and its rows.
struct Measure {
  std::string label;
  int decimals;
  // Called once for our figures and once for the reference's, so both are reduced in the same way,
  // for example to the same percentile.
  std::function<std::optional<double>(const Figures&)> read;
  std::vector<Row> rows;
};

std::string Format(const std::optional<double>& value, int decimals) {
  if (!value) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::string Ratio(const std::optional<double>& ours, const std::optional<double>& reference) {
  // A reference of 0, possible for idle output or idle CPU, would make the division meaningless,
  // so it is treated like a missing one.
  if (!ours || !reference || *reference == 0) return "—";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ours / *reference);
  return text;
}

// `right` means the text ends up at the right edge, with the blanks in front. Text wider than the
// column is kept whole and pushes the rest of its line along.
std::string Pad(const std::string& text, std::size_t width, bool right) {
  // Width in characters: continuation bytes of UTF-8 take no room.
  std::size_t shown = 0;
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
  // "≤ 30" is 6 bytes but 4 characters, so a column of 7 adds 3 blanks. The comparison comes first
  // because the unsigned subtraction would wrap to a huge length for text that is too wide.
  const std::string fill(shown < width ? width - shown : 0, ' ');
  return right ? fill + text : text + fill;
}

std::string FilesRun(int files) {
  // Millions must be tested before thousands: 1000000 divides by both and would otherwise read
  // "1000k files" instead of "1M files".
  if (files % 1000000 == 0) return std::to_string(files / 1000000) + "M files";
  return files % 1000 == 0 ? std::to_string(files / 1000) + "k files"
                           : std::to_string(files) + " files";
}

}  // namespace

void PrintTable(std::ostream& out, const Results& results) {
  const std::string runs = std::to_string(results.settings.startup_runs);
  const std::string keys = std::to_string(results.settings.latency_keys);
  // Whole seconds for the labels; a remainder below one second is dropped.
  const std::string idle = std::to_string(results.settings.idle.count() / 1000);
  const Figures* const off = &results.without_mouse;
  const Figures* const on = &results.with_mouse;
  const Figures* const dialog = &results.reference;
  // The mouse-off and mouse-on rows, the reference beside them when it has the interaction.
  const auto both = [&](bool reference, Bound without_mouse, Bound with_mouse) {
    return std::vector<Row>{
        {"mouse off", off, reference ? dialog : nullptr, std::move(without_mouse)},
        {"mouse on", on, reference ? dialog : nullptr, std::move(with_mouse)}};
  };
  // The mouse rows, then one row for each palette.
  const auto with_palettes = [&](std::vector<Row> rows, const Bound& palette_bound) {
    // Palette rows are always set beside the reference, even when the mouse rows passed in are
    // not, as in the File to Printer measure.
    for (const PaletteRun& palette : results.palettes)
      rows.push_back({palette.name, &palette.paperwren, dialog, palette_bound});
    return rows;
  };
  // With a mouse driver, until the pointer is drawn: the reset leaves it
  // hidden and the menu bar hides it once more, so the second status
  // request, after two pauses of about 83 ms, draws it.
  std::vector<Row> first_screen_ms =
      with_palettes(both(true, AtMost(30, "≤ 30"), AtMost(200, "≤ 200")), AtMost(30, "≤ 30"));
  std::vector<Row> first_screen_bytes =
      with_palettes(both(true, AtMost(7000, "≤ 7000"), AtMost(7000, "≤ 7000")), NoBound());
  for (const ShortTerminalRun& run : results.short_terminals) {
    const std::string name = "80x" + std::to_string(run.rows);
    first_screen_ms.push_back({name, &run.paperwren, nullptr, AtMost(30, "≤ 30")});
    first_screen_bytes.push_back({name, &run.paperwren, nullptr, AtMost(7000, "≤ 7000")});
  }
  std::vector<Row> listing_memory;
  for (const BigDirectoryRun& big : results.big_directories) {
    // The limits are inclusive steps: 10000 files fall under 50 ms, 100000 under 180 ms and
    // anything larger under 1500 ms.
    const Bound bound = big.files <= 10000    ? AtMost(50, "≤ 50")
                        : big.files <= 100000 ? AtMost(180, "≤ 180")
                                              : AtMost(1500, "≤ 1500");
    // The reference here is the one started in the same directory, not the main reference run, so
    // both sides had the same number of files.
    first_screen_ms.push_back({FilesRun(big.files), &big.paperwren, &big.reference, bound});
    listing_memory.push_back({FilesRun(big.files), &big.paperwren, nullptr,
                              big.files >= 1000000 ? AtMost(65536, "≤ 65536") : NoBound()});
  }
  for (const MultiplexerRun& run : results.multiplexers) {
    first_screen_bytes.push_back(
        {run.name, &run.paperwren, &run.reference, NearFloor(run.paperwren.first_screen_floor)});
  }

  for (const MultiplexerRun& multiplexer : results.multiplexers) {
    // The bound uses the same median that the measure prints for the reference. As the ratio is
    // rounded and the test is not, 80.1 ms against 40 ms shows "2.00" and still fails.
    first_screen_ms.push_back({multiplexer.name, &multiplexer.paperwren, &multiplexer.reference,
                               TwiceAtMost(Percentile(multiplexer.reference.startup_ms, 50))});
  }
  // A listing comes back without waiting on a question the terminal does
  // not answer (once 200 ms).
  std::vector<Row> listing_ms = {{"mouse off", off, nullptr, Under(200, "< 200")}};
  for (const MultiplexerRun& multiplexer : results.multiplexers) {
    listing_ms.push_back({multiplexer.name, &multiplexer.paperwren, nullptr, Under(200, "< 200")});
  }

  // The row lists are copied into the measures here, so they have to be complete by now; a row
  // added to first_screen_ms or listing_ms later would not be printed.
  const std::vector<Measure> measures = {
      {"first screen, ms from start (median of " + runs + ")", 1,
       [](const Figures& f) { return Percentile(f.startup_ms, 50); }, first_screen_ms},
      {"first screen, bytes", 0, [](const Figures& f) { return Number(f.first_screen_bytes); },
       first_screen_bytes},
      // With a mouse driver the pass hides the pointer and draws it again,
      // and the cursor goes back to the highlighted entry after each.
      {"Esc, a pass ending on the same screen, bytes", 0,
       [](const Figures& f) { return Number(f.unchanged_pass_bytes); },
       both(false, AtMost(16, "≤ 16"), AtMost(50, "≤ 50"))},
      // ESCDELAY (25 ms), then the pause of a choice of no command (100 ms);
      // a key ends the pause of a mouse status request at once.
      {"Esc, then Down: ms until the menu takes it", 1,
       [](const Figures& f) { return f.escape_ms; },
       both(false, AtMost(150, "≤ 150"), AtMost(150, "≤ 150"))},
      {"Down in the File menu, bytes", 0, [](const Figures& f) { return Number(f.down_bytes); },
       with_palettes(both(true, AtMost(160, "≤ 160"), AtMost(160, "≤ 160")), AtMost(220, "≤ 220"))},
      {"Right, File to Printer, bytes", 0,
       [](const Figures& f) { return Number(f.menu_switch_bytes); },
       with_palettes(both(false, AtMost(1000, "≤ 1000"), AtMost(1000, "≤ 1000")),
                     AtMost(1000, "≤ 1000"))},
      {"F then 7, the quit question, bytes", 0,
       [](const Figures& f) { return Number(f.quit_question_bytes); },
       both(false, NoBound(), NoBound())},
      {"key latency, Down, ms (median of " + keys + ")", 2,
       [](const Figures& f) { return Percentile(f.latency_ms, 50); },
       both(true, Under(2, "< 2"), Under(2, "< 2"))},
      {"key latency, Down, ms (95th percentile)", 2,
       [](const Figures& f) { return Percentile(f.latency_ms, 95); },
       both(true, Under(2, "< 2"), Under(5, "< 5"))},
      {"21 Down keys in one write, ms to settle", 1,
       [](const Figures& f) { return f.burst_settle_ms; },
       both(true, AtMost(100, "≤ 100"), AtMost(100, "≤ 100"))},
      {"Down held (30/s for 1 s), ms to settle after", 1,
       [](const Figures& f) { return f.held_settle_ms; },
       both(true, AtMost(100, "≤ 100"), AtMost(100, "≤ 100"))},
      {"200 Down keys in one write, bytes", 0,
       [](const Figures& f) { return Number(f.long_burst_bytes); },
       both(true, AtMost(1500, "≤ 1500"), AtMost(1500, "≤ 1500"))},
      {"idle CPU over " + idle + " s, % of one core", 2,
       [](const Figures& f) { return f.idle_cpu_percent; },
       both(true, Under(0.5, "< 0.5"), Under(1, "< 1"))},
      {"idle wake-ups per second (voluntary switches)", 1,
       [](const Figures& f) { return f.idle_wakeups_per_second; },
       both(true, AtMost(1, "≤ 1"), AtMost(1, "≤ 1"))},
      {"idle output over " + idle + " s, bytes", 0,
       [](const Figures& f) { return Number(f.idle_bytes); }, both(true, NoBound(), NoBound())},
      {"a listing and the menu back, ms", 1, [](const Figures& f) { return f.listing_round_ms; },
       listing_ms},
      {"peak resident memory (VmHWM), KiB", 0,
       [](const Figures& f) { return Number(f.peak_resident_kib); },
       both(true, Under(4096, "< 4096"), Under(4096, "< 4096"))},
      {"pwcmd peak memory, start-up listing, KiB", 0,
       [](const Figures& f) { return Number(f.listing_peak_kib); }, listing_memory},
  };

  // One width for each of the seven cells, in the order of the heading below; a line with more
  // cells would read past the end.
  const std::vector<std::size_t> widths = {46, 10, 9, 9, 6, 7, 4};
  const auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Cells 2 to 4 are our figure, the reference's and the ratio; they are aligned right so that
      // their digits line up.
      text += Pad(cells[i], widths[i], i >= 2 && i <= 4);
      if (i + 1 < cells.size()) text += "  ";
    }
    out << text << "\n";
  };
  line({"measure", "run", "paperwren", "dialog", "ratio", "bound", "met"});
  line({std::string(46, '-'), std::string(10, '-'), "---------", "---------", "------", "-------",
        "----"});
  for (const Measure& measure : measures) {
    bool first = true;
    for (const Row& row : measure.rows) {
      const auto value = measure.read(*row.ours);
      const auto reference = row.reference ? measure.read(*row.reference) : std::nullopt;
      std::string met = "—";
      // Calling an empty test would throw, so its presence is checked first, and the figure's
      // before it is read. "?" means there is a bound but no figure to judge. The unrounded figure
      // is tested: 30.04 prints as "30.0" and still misses "≤ 30".
      if (row.bound.holds) met = !value ? "?" : row.bound.holds(*value) ? "yes" : "NO";
      line({first ? measure.label : "", row.run, Format(value, measure.decimals),
            Format(reference, measure.decimals), Ratio(value, reference), row.bound.text, met});
      first = false;
    }
  }

  // The notes are fixed text, printed whichever runs took place. Numbers in them, such as the
  // quarter over the floor that kOverFloor sets, do not follow the code and have to be kept in
  // step by hand.
  out << "\n"
      << "mouse off, mouse on: PWMOUSE=off or on, with the terminal palette (PWPALETTE=terminal, the 16\n"
      << "ANSI colours), to which the bounds on bytes apply. pc 256: PWPALETTE=pc, mouse off; pc direct:\n"
      << "the same with COLORTERM=truecolor. 10k, 100k, 1M files: mouse off, terminal palette, started\n"
      << "in a directory of that many empty files (dialog too); the 1M one is made once under /tmp and\n"
      << "kept. pwcmd peak memory: the interpreter alone making the start-up listing of that directory.\n"
      << "80x24: mouse off, terminal palette, in a terminal of 80x24, where the screen shows less a row.\n"
      << "tmux, screen: mouse off, terminal palette, run inside the multiplexer in the same terminal; the\n"
      << "bytes are those the program writes to the multiplexer, under the terminal type it gives.\n"
      << "Their first screen, ms: in the multiplexer's stock settings, with the palette the program\n"
      << "chooses there, dialog too. a listing and the menu back: File entry 1, Enter to the listing's\n"
      << "prompt plus a key to the menu.\n"
      << "n/a for dialog: it has no such interaction. dialog has one mode: its figures stand in every row.\n"
      << "first screen, ms, mouse on: until the mouse pointer is drawn. Esc, then Down: Down sent 60 ms\n"
      << "after Esc, timed from Esc. The bound on the first screen's bytes in tmux is a quarter over the\n"
      << "least any program could send there (its floor): each character tmux cannot repeat in its\n"
      << "UTF-8 bytes, a byte for each run of a character it can, an SGR of 4 bytes for each look, 18\n"
      << "bytes to take the terminal.\n";
  for (const MultiplexerRun& run : results.multiplexers) {
    if (run.paperwren.first_screen_floor) {
      out << run.name << ": the first screen's floor is " << *run.paperwren.first_screen_floor
          << " bytes\n";
    }
  }
  out << "\n";
  for (const bool mouse : {false, true}) {
    const Figures& ours = mouse ? results.with_mouse : results.without_mouse;
    out << "paperwren, mouse " << (mouse ? "on" : "off") << ": exit status after the quit "
        << (ours.exit_status ? std::to_string(*ours.exit_status) : "n/a") << "; start directory "
        << ours.shown_start_directory << "\n";
  }
  out << "dialog: exit status after Enter "
      << (results.reference.exit_status ? std::to_string(*results.reference.exit_status) : "n/a")
      << "\n";
  // A run that stopped early still has its rows in the table above; its message here accounts for
  // figures missing there.
  const auto report = [&](const char* name, const Figures& figures) {
    if (!figures.error.empty()) out << "\n" << name << " stopped early: " << figures.error << "\n";
  };
  report("paperwren (mouse off)", results.without_mouse);
  report("paperwren (mouse on)", results.with_mouse);
  report("dialog", results.reference);
  for (const ShortTerminalRun& run : results.short_terminals)
    report(("paperwren (80x" + std::to_string(run.rows) + ")").c_str(), run.paperwren);
  for (const PaletteRun& palette : results.palettes)
    report(("paperwren (" + palette.name + ")").c_str(), palette.paperwren);
  for (const BigDirectoryRun& big : results.big_directories) {
    // The joined name is a temporary that lives until the call has returned, long enough because
    // report prints the pointer at once and does not keep it.
    report(("paperwren (" + FilesRun(big.files) + ")").c_str(), big.paperwren);
    report(("dialog (" + FilesRun(big.files) + ")").c_str(), big.reference);
  }
  for (const MultiplexerRun& run : results.multiplexers) {
    report(("paperwren (" + run.name + ")").c_str(), run.paperwren);
    report(("dialog (" + run.name + ")").c_str(), run.reference);
  }
}

}  // namespace bench
