// The reference: a classic terminal menu of seven entries, measured in the
// same terminal with the same keys where the interaction exists there.

#include <array>

#include "Figures.h"
#include "ProcessStats.h"

namespace bench {
namespace {

// The same strings are passed to dialog as arguments and searched for on its screen, and their
// order gives the item numbers used below. The menu height "7" in DialogCommand has to change with
// the length of this array.
constexpr std::array<const char*, 7> kItems = {
    "Display directory of files", "Select file mask", "Change directory", "Print a document",
    "Crunch a document",          "Shell to DOS",     "Quit program"};

// The row and column of each item's text, or nothing while one is missing.
std::optional<std::vector<std::pair<int, int>>> ItemCells(const TerminalModel& screen) {
  std::vector<std::pair<int, int>> cells;
  for (const char* item : kItems) {
    int found_row = 0, found_col = 0;
    for (int row = 1; row <= screen.Rows() && found_row == 0; ++row) {
      // Rows and columns count from 1, so 0 can stand for "not found" in both variables and ends
      // the row loop as soon as a match is stored.
      if (const int col = screen.FindInRow(row, item)) found_row = row, found_col = col;
    }
    if (found_row == 0) return std::nullopt;
    cells.emplace_back(found_row, found_col);
  }
  return cells;
}

void Interact(PtySession& session, const Settings& settings, Figures& figures) {
  // ItemCells is dereferenced unchecked: this relies on MeasureRuns having waited for
  // DialogFirstScreen, which accepts no screen with an item missing. The cells are found once, so
  // the items must stay in place for the whole session.
  const HighlightProbe items(session.Screen(), *ItemCells(session.Screen()), 0);
  const auto shows = [&](int item) {
    // `item` is captured by value because the returned test outlives the call that made it, while
    // `items` lives until Interact returns.
    return [&items, item](const TerminalModel& screen) { return items.Shows(screen, item); };
  };

  std::size_t before = session.BytesReceived();
  session.Press(Key::kDown);
  session.WaitFor(shows(1), settings.screen_limit, "item 2 after Down");
  session.Settle(settings.quiet);
  figures.down_bytes = Record(figures, session, before, "down");
  session.Press(Key::kUp);
  session.WaitFor(shows(0), settings.screen_limit, "item 1 after Up");
  // The key latency steps start from item 1, so the highlight has to be back there before they
  // run.
  session.Settle(settings.quiet);

  const auto highlighted = [&](const TerminalModel& screen, int item) {
    return items.Shows(screen, item);
  };
  MeasureKeyLatency(session, settings, highlighted, figures);
  // `false` because Down stops at the last item here: with 7 items, 21 Downs end on index min(21,
  // 6) = 6.
  MeasureKeyRuns(session, settings, highlighted, static_cast<int>(kItems.size()), false, figures);
  MeasureIdle(session, settings, figures);

  // Sampled before Enter, since Enter ends the program and there would be no process left to read.
  if (const auto sample = SampleProcess(session.Pid()))
    figures.peak_resident_kib = sample->peak_resident_kib;
  session.Press(Key::kEnter);
  figures.exit_status = session.WaitExit(Milliseconds(5000));
}

}  // namespace

bool DialogFirstScreen(const TerminalModel& screen) {
  if (!ItemCells(screen)) return false;
  for (int row = 1; row <= screen.Rows(); ++row) {
    // Both buttons must stand on the same row, so the items alone do not count as a complete
    // screen.
    if (screen.RowContains(row, "OK") && screen.RowContains(row, "Cancel")) return true;
  }
  return false;
}

std::vector<std::string> DialogCommand(const Settings& settings) {
  // The two zeros let dialog choose its own height and width; the last number is how many menu
  // rows it shows.
  std::vector<std::string> argv = {settings.dialog, "--menu", "Choose a command", "0", "0", "7"};
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    argv.push_back(std::to_string(i + 1));
    argv.push_back(kItems[i]);
  }
  return argv;
}

Figures MeasureDialog(const Settings& settings) {
  Figures figures;
  MeasureRuns(
      settings, DialogCommand(settings), {}, DialogFirstScreen,
      [&](PtySession& session) { Interact(session, settings, figures); }, figures);
  return figures;
}

Figures MeasureDialogIn(const Settings& settings, const MultiplexerLaunch& multiplexer) {
  Figures figures;
  std::vector<std::string> argv = multiplexer.argv;
  const std::vector<std::string> command = DialogCommand(settings);
  // The multiplexer's words come first, so argv[0], from which MeasureRuns takes the directory for
  // PATH, is the multiplexer and not dialog.
  argv.insert(argv.end(), command.begin(), command.end());
  MeasureRuns(
      settings, argv, {"off", multiplexer.settings, {}}, DialogFirstScreen, [](PtySession&) {},
      figures);
  return figures;
}

Figures MeasureDialogStart(const Settings& settings, const std::string& directory) {
  Figures figures;
  MeasureRuns(
      settings, DialogCommand(settings), {"off", {}, directory}, DialogFirstScreen,
      [](PtySession&) {}, figures);
  return figures;
}

}  // namespace bench
