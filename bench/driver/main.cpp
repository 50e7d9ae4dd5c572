// pwbench: starts the menu program and the reference menu in pseudo-terminals
// of 80x25 (the menu's first screen also at 80x24) and prints what each
// costs, side by side.
//
//   pwbench --program PATH --dialog PATH [--tmux PATH] [--screen PATH] [--runs N]
//           [--keys N] [--idle SECONDS] [--record DIR]
//
// With --record, the bytes behind every byte count go to files in DIR
// (paperwren-mouse-off-down.bytes, dialog-first-screen.bytes, ...).

#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Table.h"

namespace {

// The first three figures of /proc/loadavg: other work on the machine
// shows in the latency and start-up figures.
std::string LoadAverage() {
  // When the file cannot be read, the three strings stay empty and the result is just the two
  // blanks between them, so the report still prints.
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The palettes of the terminal backend beside the terminal's own 16 colours
// of the main runs: the PC's colours in 256 colours and in direct colour.
const std::vector<std::pair<std::string, std::vector<std::string>>> kPalettes = {
    {"pc 256", {"PWPALETTE=pc"}},
    {"pc direct", {"PWPALETTE=pc", "COLORTERM=truecolor"}},
};

// The terminals shorter than the screen the first screen is timed in: the
// size most terminal emulators open at.
constexpr int kShortTerminals[] = {24};

// Start-up where the start-directory listing has much to list.
constexpr int kBigDirectories[] = {10000, 100000, 1000000};
// From this size on a directory takes long to make: it is made once and kept.
constexpr int kKeptFrom = 1000000;

int Usage() {
  std::cerr
      << "usage: pwbench --program PATH --dialog PATH [--tmux PATH] [--screen PATH] [--runs N]"
         " [--keys N] [--idle SECONDS] [--record DIR]\n";
  // Status 2 marks a bad command line, apart from the 1 that main returns when a measurement
  // reported an error.
  return 2;
}

// Writes one file per recording, named from the prefix and the recording's own name, so several
// sets of figures can share a directory as long as their prefixes differ.
void WriteRecordings(const std::filesystem::path& directory, const std::string& prefix,
                     const bench::Figures& figures) {
  // Does nothing when the directory is already there, as on every call after the first.
  std::filesystem::create_directories(directory);
  for (const auto& [name, bytes] : figures.recordings) {
    std::ofstream(directory / (prefix + "-" + name + ".bytes"), std::ios::binary) << bytes;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::Results results;
  bench::Settings& settings = results.settings;
  std::string record_directory;
  std::vector<bench::Multiplexer> multiplexers;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--program")
      settings.program = value;
    else if (option == "--dialog")
      settings.dialog = value;
    else if (option == "--runs")
      settings.startup_runs = std::stoi(value);
    else if (option == "--keys")
      settings.latency_keys = std::stoi(value);
    else if (option == "--idle")
      settings.idle = bench::Milliseconds(std::stoi(value) * 1000);
    else if (option == "--record")
      record_directory = value;
    else if (option == "--tmux")
      multiplexers.push_back({bench::Multiplexer::Kind::kTmux, value});
    else if (option == "--screen")
      multiplexers.push_back({bench::Multiplexer::Kind::kScreen, value});
    else
      return Usage();
  }
  if (argc % 2 == 0 || settings.program.empty() || settings.dialog.empty() ||
      settings.startup_runs < 1) {
    return Usage();
  }

  utsname machine{};
  uname(&machine);
  std::cout << "terminal 80x25, TERM=xterm-256color; " << sysconf(_SC_NPROCESSORS_ONLN)
            << " cores, " << machine.sysname << " " << machine.release << "\n"
            << "settled = no output for " << settings.quiet.count()
            << " ms after the expected screen\n"
            << "load average before: " << LoadAverage() << "\n";

  std::cerr << "measuring paperwren without a mouse driver...\n";
  results.without_mouse = bench::MeasurePaperwren(settings, false);
  std::cerr << "measuring paperwren with a mouse driver...\n";
  results.with_mouse = bench::MeasurePaperwren(settings, true);
  for (const int rows : kShortTerminals) {
    std::cerr << "measuring the first screen at 80x" << rows << "...\n";
    results.short_terminals.push_back({rows, bench::MeasurePaperwrenRows(settings, rows)});
  }
  std::cerr << "measuring dialog...\n";
  results.reference = bench::MeasureDialog(settings);
  for (const auto& [name, palette] : kPalettes) {
    std::cerr << "measuring paperwren with the palette " << name << "...\n";
    results.palettes.push_back({name, bench::MeasurePaperwrenPalette(settings, palette)});
  }
  for (const int files : kBigDirectories) {
    std::cerr << "measuring the start in a directory of " << files << " files...\n";
    std::optional<bench::ScratchDirectory> scratch;
    if (files < kKeptFrom) scratch.emplace(files);
    const std::string directory = scratch ? scratch->Path() : bench::KeptDirectory(files);
    results.big_directories.push_back({files, bench::MeasurePaperwrenStart(settings, directory),
                                       bench::MeasureDialogStart(settings, directory)});
    results.big_directories.back().paperwren.listing_peak_kib =
        bench::MeasureListingMemory(settings, directory);
  }
  for (const bench::Multiplexer& multiplexer : multiplexers) {
    const std::string kind =
        multiplexer.kind == bench::Multiplexer::Kind::kTmux ? "tmux" : "screen";
    const std::string name = kind + " " + bench::MultiplexerVersion(multiplexer);
    std::cerr << "measuring the first screen in " << name << "...\n";
    results.multiplexers.push_back(
        {name,
         bench::MeasureInMultiplexer(settings, multiplexer, {settings.program},
                                     {"off", {"PWPALETTE=terminal"}, {}},
                                     bench::PaperwrenFirstScreen),
         bench::MeasureInMultiplexer(settings, multiplexer, bench::DialogCommand(settings), {},
                                     bench::DialogFirstScreen)});
    // The times, in runs of their own in the multiplexer's stock settings.
    std::cerr << "timing the first screen and a listing in " << name << "...\n";
    const bench::ScratchDirectory files;
    const bench::MultiplexerLaunch launch = bench::LaunchOf(multiplexer, files.Path());
    bench::MultiplexerRun& run = results.multiplexers.back();
    const bench::Figures paperwren = bench::MeasurePaperwrenIn(settings, launch);
    const bench::Figures dialog = bench::MeasureDialogIn(settings, launch);
    run.paperwren.startup_ms = paperwren.startup_ms;
    run.paperwren.listing_round_ms = paperwren.listing_round_ms;
    run.reference.startup_ms = dialog.startup_ms;
    if (run.paperwren.error.empty()) run.paperwren.error = paperwren.error;
    if (run.reference.error.empty()) run.reference.error = dialog.error;
  }

  std::cout << "load average after:  " << LoadAverage() << "\n\n";
  bench::PrintTable(std::cout, results);
  if (!record_directory.empty()) {
    WriteRecordings(record_directory, "paperwren-mouse-off", results.without_mouse);
    WriteRecordings(record_directory, "paperwren-mouse-on", results.with_mouse);
    WriteRecordings(record_directory, "dialog", results.reference);
    for (const auto& run : results.short_terminals) {
      WriteRecordings(record_directory, "paperwren-80x" + std::to_string(run.rows), run.paperwren);
    }
    for (const auto& palette : results.palettes) {
      std::string prefix = "paperwren-" + palette.name;
      for (char& c : prefix) c = c == ' ' ? '-' : c;
      WriteRecordings(record_directory, prefix, palette.paperwren);
    }
  }
  bool complete = results.without_mouse.error.empty() && results.with_mouse.error.empty() &&
                  results.reference.error.empty();
  for (const auto& palette : results.palettes)
    complete = complete && palette.paperwren.error.empty();
  for (const auto& run : results.short_terminals)
    complete = complete && run.paperwren.error.empty();
  for (const auto& big : results.big_directories) {
    complete = complete && big.paperwren.error.empty() && big.reference.error.empty();
  }
  for (const auto& run : results.multiplexers) {
    complete = complete && run.paperwren.error.empty() && run.reference.error.empty();
  }
  return complete ? 0 : 1;
}
