// The menu program's figures: start-up, the bytes of each interaction, key
// latency, idle cost and memory, in one pseudo-terminal session per run.

#include "Figures.h"
#include "ProcessStats.h"

namespace bench {

// The File menu is open, its first entry highlighted: the whole menu screen.
bool PaperwrenFirstScreen(const TerminalModel& screen) {
  return screen.RowContains(1, "Use Cursor/Letter/Number Keys To Make Selection") &&
         screen.RowContains(2, "F)ile") && screen.RowContains(2, "H)elp") &&
         screen.RowContains(5, "1.  Display directory of files") &&
         screen.RowContains(11, "7.  Quit program") &&
         screen.RowContains(16, "Paperwren, Version 4.0") &&
         screen.RowContains(screen.Rows(), "Perform file and DOS operations") &&
         screen.LookAt(5, 2) != screen.LookAt(6, 2) && screen.LookAt(6, 2) == screen.LookAt(7, 2);
}

// The pointer starts in the middle of the screen, on the background shade,
// which it shows inverted.
bool PaperwrenFirstScreenWithPointer(const TerminalModel& screen) {
  return PaperwrenFirstScreen(screen) && screen.LookAt(13, 41) != screen.LookAt(13, 40);
}

namespace {

constexpr int kEntries = 7;
// Longer than the program's wait for the rest of a key's sequence after
// Esc (ESCDELAY, 25 ms), so that Down is a key of its own.
constexpr Milliseconds kAfterEscape{60};

bool PrinterMenuScreen(const TerminalModel& screen) {
  // The File menu's first entry must be gone from row 5, so a screen where the old menu is still
  // partly visible is refused. The last comparison then asks for a highlight on the first Printer
  // entry.
  return screen.RowContains(25, "Printer control") &&
         screen.RowContains(6, "2.  Send Formfeed to printer") &&
         screen.RowContains(11, "7.  This space available") &&
         !screen.RowContains(5, "Display directory") && screen.LookAt(5, 5) != screen.LookAt(6, 5);
}

bool QuitQuestion(const TerminalModel& screen) {
  return screen.RowContains(16, "Are you sure you want to quit (Y/N)?") &&
         screen.RowContains(18, "Press Y or N or click with mouse.");
}

bool ListingShown(const TerminalModel& screen) {
  // The prompt's row depends on how long the listing is, so every row is searched.
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowContains(row, "Press Any Key . . .")) return true;
  }
  return false;
}

bool NoticeShown(const TerminalModel& screen) {
  return screen.RowContains(22, "Press any key to continue....");
}

// The digit of each File entry, rows 5 to 11 in column 2.
std::vector<std::pair<int, int>> FileEntryCells() {
  std::vector<std::pair<int, int>> cells;
  // Entry 1 is on row 5 and entry 7 on row 11, hence the offset of 4.
  for (int entry = 1; entry <= kEntries; ++entry) cells.emplace_back(entry + 4, 2);
  return cells;
}

// The bytes one key costs: from the key to the settled screen `done` knows.
std::size_t BytesFor(PtySession& session, const Settings& settings, Key key,
                     const PtySession::ScreenTest& done, std::string_view what, Figures& figures,
                     std::string name) {
  // The offset is taken before the key, so the reply is counted from its first byte, and the count
  // is read only after settling, so output that follows the awaited screen is included. `done`
  // should not already hold when the key is sent, or the wait could end on the old screen.
  const std::size_t before = session.BytesReceived();
  session.Press(key);
  session.WaitFor(done, settings.screen_limit, what);
  session.Settle(settings.quiet);
  return Record(figures, session, before, std::move(name));
}

void MeasureListing(PtySession& session, const Settings& settings, Figures& figures);

void Interact(PtySession& session, const Settings& settings,
              const PtySession::ScreenTest& menu_screen, Figures& figures) {
  const HighlightProbe file_entries(session.Screen(), FileEntryCells(), 0);
  const auto first_entry = [&](const TerminalModel& screen) {
    return menu_screen(screen) && file_entries.Shows(screen, 0);
  };

  // Esc ends the menu bar; the main loop pauses as after a choice of no
  // command and paints the same screen (with a mouse driver, hiding the
  // pointer before the pause and drawing it again after). A key typed
  // meanwhile waits for the pass to end.
  const Clock::time_point esc = session.Press(Key::kEscape);
  session.Drain(kAfterEscape);
  session.Press(Key::kDown);
  const Clock::time_point answered =
      session.WaitFor([&](const TerminalModel& screen) { return file_entries.Shows(screen, 1); },
                      settings.screen_limit, "Down after Esc");
  figures.escape_ms = MillisecondsOf(answered - esc);
  session.Settle(settings.quiet);
  BytesFor(session, settings, Key::kUp, first_entry, "File entry 1 after Up", figures, "up");
  // The bytes of the pass: every write from Esc until the screen has been
  // quiet a while after the time a pass was seen to take.
  const std::size_t before_esc = session.BytesReceived();
  session.Press(Key::kEscape);
  session.Drain(std::chrono::ceil<Milliseconds>(answered - esc));
  session.Settle(settings.quiet);
  session.WaitFor(first_entry, settings.screen_limit, "the menu after Esc");
  figures.unchanged_pass_bytes = Record(figures, session, before_esc, "esc");

  figures.down_bytes = BytesFor(
      session, settings, Key::kDown,
      [&](const TerminalModel& screen) { return file_entries.Shows(screen, 1); },
      "File entry 2 after Down", figures, "down");
  BytesFor(session, settings, Key::kUp, first_entry, "File entry 1 after Up", figures, "up");
  figures.menu_switch_bytes = BytesFor(session, settings, Key::kRight, PrinterMenuScreen,
                                       "the Printer menu", figures, "right");
  BytesFor(session, settings, Key::kLeft, first_entry, "the File menu after Left", figures, "left");

  const auto highlighted = [&](const TerminalModel& screen, int entry) {
    return file_entries.Shows(screen, entry);
  };
  MeasureKeyLatency(session, settings, highlighted, figures);
  MeasureKeyRuns(session, settings, highlighted, kEntries, true, figures);

  MeasureIdle(session, settings, figures);
  MeasureListing(session, settings, figures);
  session.Settle(settings.quiet);

  const std::size_t before_quit = session.BytesReceived();
  session.Type("F");
  session.Settle(settings.quiet);
  session.WaitFor(first_entry, settings.screen_limit, "the File menu after F");
  session.Type("7");
  session.WaitFor(QuitQuestion, settings.screen_limit, "the quit question");
  session.Settle(settings.quiet);
  figures.quit_question_bytes = Record(figures, session, before_quit, "quit-question");

  if (const auto sample = SampleProcess(session.Pid()))
    figures.peak_resident_kib = sample->peak_resident_kib;

  session.Type("y");
  session.WaitFor(NoticeShown, settings.screen_limit, "the notice after the quit");
  session.Settle(settings.quiet);
  session.Type(" ");
  figures.exit_status = session.WaitExit(Milliseconds(5000));
}

// File entry 1, the listing, and the key that brings the menu back: the
// two spans from a key to the screen it leads to.
void MeasureListing(PtySession& session, const Settings& settings, Figures& figures) {
  const Clock::time_point enter = session.Press(Key::kEnter);
  const Clock::time_point listed =
      session.WaitFor(ListingShown, settings.screen_limit, "the listing");
  // This wait falls between the two timed spans and is left out of the sum: 40 ms to the listing
  // and 25 ms back to the menu give 65 ms, however long the settling took.
  session.Settle(settings.quiet);
  const Clock::time_point key = session.Type(" ");
  const Clock::time_point back =
      session.WaitFor(PaperwrenFirstScreen, settings.screen_limit, "the menu after the listing");
  figures.listing_round_ms = MillisecondsOf(listed - enter) + MillisecondsOf(back - key);
}

// The 16 ANSI colours, to which the bounds on bytes apply.
const std::vector<std::string> kTerminalPalette = {"PWPALETTE=terminal"};

}  // namespace

Figures MeasurePaperwren(const Settings& settings, bool mouse) {
  Figures figures;
  const PtySession::ScreenTest menu_screen =
      mouse ? PaperwrenFirstScreenWithPointer : PaperwrenFirstScreen;
  MeasureRuns(
      settings, {settings.program}, {mouse ? "on" : "off", kTerminalPalette, {}}, menu_screen,
      [&](PtySession& session) {
        const std::string entry = session.Screen().RowText(5);
        const auto open = entry.find('['), close = entry.rfind(']');
        if (open != std::string::npos && close > open) {
          figures.shown_start_directory = entry.substr(open, close - open + 1);
        }
        Interact(session, settings, menu_screen, figures);
      },
      figures);
  return figures;
}

Figures MeasurePaperwrenPalette(const Settings& settings, const std::vector<std::string>& palette) {
  Figures figures;
  MeasureRuns(
      settings, {settings.program}, {"off", palette, {}}, PaperwrenFirstScreen,
      [&](PtySession& session) {
        // Built anew for this palette, since the looks of the highlighted and normal entries
        // depend on it.
        const HighlightProbe file_entries(session.Screen(), FileEntryCells(), 0);
        figures.down_bytes = BytesFor(
            session, settings, Key::kDown,
            [&](const TerminalModel& screen) { return file_entries.Shows(screen, 1); },
            "File entry 2 after Down", figures, "down");
        // Goes back to entry 1, so the menu switch starts from the same state as in
        // MeasurePaperwren and the two byte counts can be compared.
        BytesFor(
            session, settings, Key::kUp,
            [&](const TerminalModel& screen) { return file_entries.Shows(screen, 0); },
            "File entry 1 after Up", figures, "up");
        figures.menu_switch_bytes = BytesFor(session, settings, Key::kRight, PrinterMenuScreen,
                                             "the Printer menu", figures, "right");
      },
      figures);
  return figures;
}

Figures MeasurePaperwrenIn(const Settings& settings, const MultiplexerLaunch& multiplexer) {
  Figures figures;
  std::vector<std::string> argv = multiplexer.argv;
  // The program is the last word of the multiplexer's command line. PWPALETTE is not set by this
  // function, unlike in MeasurePaperwren, which leaves the choice of palette to the program.
  argv.push_back(settings.program);
  MeasureRuns(
      settings, argv, {"off", multiplexer.settings, {}}, PaperwrenFirstScreen,
      [&](PtySession& session) { MeasureListing(session, settings, figures); }, figures);
  return figures;
}

Figures MeasurePaperwrenRows(const Settings& settings, int rows) {
  Figures figures;
  MeasureRuns(
      settings, {settings.program}, {"off", kTerminalPalette, {}, rows}, PaperwrenFirstScreen,
      [](PtySession&) {}, figures);
  return figures;
}

Figures MeasurePaperwrenStart(const Settings& settings, const std::string& directory) {
  Figures figures;
  // A directory that is not empty as a string makes MeasureRuns use it as home and working
  // directory in each run, without a scratch directory. Nothing is pressed, so only the start-up
  // times and the first screen's bytes are filled in.
  MeasureRuns(
      settings, {settings.program}, {"off", kTerminalPalette, directory}, PaperwrenFirstScreen,
      [](PtySession&) {}, figures);
  return figures;
}

}  // namespace bench
