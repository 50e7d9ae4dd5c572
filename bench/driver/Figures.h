#pragma once
// The figures measured for one program in one configuration, and the
// measuring steps both programs share. A figure that was not measured (does
// not apply, or the run stopped early) stays empty.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PtySession.h"

namespace bench {

struct Figures {
  std::vector<double> startup_ms;  // one per run, to the first complete screen
  std::optional<std::size_t> first_screen_bytes;
  std::optional<std::size_t> unchanged_pass_bytes;  // Esc: a pass ending on the same screen
  // Esc, then Down once the Esc is told from the start of a key's sequence:
  // from Esc to the output that shows the Down, which the menu takes only
  // when the pass Esc started is over.
  std::optional<double> escape_ms;
  std::optional<std::size_t> down_bytes;
  std::optional<std::size_t> menu_switch_bytes;  // Right: File to Printer
  std::optional<std::size_t> quit_question_bytes;
  std::vector<double> latency_ms;  // one per Down key
  // 21 Down keys in one write: from the write to the output that settles
  // the screen.
  std::optional<double> burst_settle_ms;
  // Down held, 30 keys a second for a second: from the last key to the
  // output that settles the screen.
  std::optional<double> held_settle_ms;
  // File entry 1 from the menu: from Enter to the listing's "Press Any
  // Key", plus from the key to the menu back.
  std::optional<double> listing_round_ms;
  // 200 Down keys in one write: the bytes up to the settled screen.
  std::optional<std::size_t> long_burst_bytes;
  std::optional<double> idle_cpu_percent;
  std::optional<double> idle_wakeups_per_second;  // voluntary context switches
  std::optional<std::size_t> idle_bytes;
  std::optional<long> peak_resident_kib;
  // The command interpreter's, making the start-up listing in a directory.
  std::optional<long> listing_peak_kib;
  // The least any program could send to draw the first screen in the
  // multiplexer it ran in (FirstScreenFloor).
  std::optional<std::size_t> first_screen_floor;
  std::optional<int> exit_status;
  // The bytes behind each byte count, by name, for a look at what was sent.
  std::vector<std::pair<std::string, std::string>> recordings;
  std::string shown_start_directory;  // as the File menu shows it
  std::string error;                  // why the run stopped early, if it did
};

// What every run is given.
struct Settings {
  std::string program;  // the paperwren executable
  std::string dialog;   // the reference program
  int startup_runs = 7;
  int latency_keys = 36;
  Milliseconds idle{10000};
  Milliseconds quiet{150};  // no output for this long: the screen has settled
  Milliseconds screen_limit{10000};
};

// How a program is started: PWMOUSE, more settings for its environment,
// where (empty: a fresh scratch directory for each run), and in a terminal
// of how many rows.
struct RunSetup {
  std::string mouse = "off";
  std::vector<std::string> settings;  // NAME=value
  std::string directory;
  int rows = 25;
};

// The clean environment every program is started with.
std::vector<std::string> CleanEnvironment(const std::string& home, const std::string& program_dir,
                                          const RunSetup& setup);

// Down keys through a menu that starts with its first item highlighted:
// six Downs timed, each after a random pause, then six Ups to go back,
// repeated. `highlighted(k)` tells whether the screen shows item k
// (0-based) as the only highlighted one.
void MeasureKeyLatency(PtySession& session, const Settings& settings,
                       const std::function<bool(const TerminalModel&, int)>& highlighted,
                       Figures& figures);

// After the key latency, with item 0 highlighted in a menu of `items`
// (`wraps`: Down on the last item goes to the first): a burst of 21 Down
// keys in one write, then Down held for a second at 30 keys a second, each
// timed to the output that settles the screen, which must then show the
// item the keys lead to; then the bytes of a burst of 200 Down keys in one
// write. Item 0 is highlighted again afterwards.
void MeasureKeyRuns(PtySession& session, const Settings& settings,
                    const std::function<bool(const TerminalModel&, int)>& highlighted, int items,
                    bool wraps, Figures& figures);

// Starts the program settings.startup_runs times as `setup` says, with a
// clean environment, and times its first complete screen (`first_screen`).
// The first run's session, once settled, goes on to `interact`. A failure
// is kept in figures.error.
void MeasureRuns(const Settings& settings, const std::vector<std::string>& argv,
                 const RunSetup& setup, const PtySession::ScreenTest& first_screen,
                 const std::function<void(PtySession&)>& interact, Figures& figures);

// settings.idle quiet at the menu: CPU time, wake-ups and bytes sent.
void MeasureIdle(PtySession& session, const Settings& settings, Figures& figures);

double MillisecondsOf(Clock::duration span);

// The output since `offset`, kept in `figures` under `name`; its length.
std::size_t Record(Figures& figures, const PtySession& session, std::size_t offset,
                   std::string name);

// A directory of many empty files made once and kept for later runs
// (/tmp/pwbench-N-files), for sizes that take long to make. It is made
// again when it is not complete.
std::string KeptDirectory(int files);

// A fresh directory, removed at the end: the home and working directory of
// a run. Its name is short (/tmp/pwXXXXXX) because the File menu shows the
// start directory and so grows with it. It holds `files` empty files.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(int files = 0);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Highlight detection from the looks of the item cells: the one selected
// item looks different from the others.
class HighlightProbe {
 public:
  // `cells` are the (row, column) of one character of each item; item
  // `selected` is highlighted on the screen given.
  HighlightProbe(const TerminalModel& screen, std::vector<std::pair<int, int>> cells, int selected);
  bool Shows(const TerminalModel& screen, int item) const;

 private:
  std::vector<std::pair<int, int>> cells_;
  CellLook selected_;
  CellLook normal_;
};

// Every interaction, with the terminal palette.
Figures MeasurePaperwren(const Settings& settings, bool mouse);
// The first screen, one Down key and Right with the given palette settings.
Figures MeasurePaperwrenPalette(const Settings& settings, const std::vector<std::string>& palette);
// The first screen alone, started in `directory`.
Figures MeasurePaperwrenStart(const Settings& settings, const std::string& directory);
// The first screen alone, in a terminal of 80 columns and `rows` rows.
Figures MeasurePaperwrenRows(const Settings& settings, int rows);
// A terminal multiplexer as the timed runs start it in the pseudo-terminal:
// its command line before the program's and the settings it needs. It
// ends, and the program with it, when the session's terminal goes.
struct MultiplexerLaunch {
  std::vector<std::string> argv;
  std::vector<std::string> settings;  // NAME=value
};
// tmux or GNU screen in their stock settings (no status line, no start-up
// message), with files of their own in `directory`.
struct Multiplexer;
MultiplexerLaunch LaunchOf(const Multiplexer& multiplexer, const std::string& directory);

// The first screen (startup_ms) and one listing, in a multiplexer, with the
// palette the program chooses there.
Figures MeasurePaperwrenIn(const Settings& settings, const MultiplexerLaunch& multiplexer);
Figures MeasureDialog(const Settings& settings);
// The first screen of dialog in a multiplexer.
Figures MeasureDialogIn(const Settings& settings, const MultiplexerLaunch& multiplexer);
Figures MeasureDialogStart(const Settings& settings, const std::string& directory);

// The screens each program's runs wait for, and how dialog is started. The
// menu's help line stands on the terminal's last row, which in a terminal
// shorter than 25 rows follows the rows of the screen left out. With a
// mouse driver the first screen is complete once the pointer is drawn.
bool PaperwrenFirstScreen(const TerminalModel& screen);
bool PaperwrenFirstScreenWithPointer(const TerminalModel& screen);
bool DialogFirstScreen(const TerminalModel& screen);
std::vector<std::string> DialogCommand(const Settings& settings);

// A terminal multiplexer the programs can be run in.
struct Multiplexer {
  enum class Kind { kTmux, kScreen } kind;
  std::string path;
};
// Its version, as the table shows it ("3.3a"); empty when it cannot tell.
std::string MultiplexerVersion(const Multiplexer& multiplexer);
// Whether tmux repeats (REP, CSI b) a character of more than one byte in
// UTF-8; tmux 3.3a repeats one-byte characters only.
bool TmuxRepeatsWideCharacters(const Multiplexer& tmux);
// The fewest bytes that draw `screen` on a cleared terminal that repeats
// characters (those of more than one byte only when `repeats_wide`): every
// character that cannot be repeated in its UTF-8 bytes, one byte for each
// run of a character that can, nothing for blanks, one SGR of four bytes
// for each look other than the terminal's own colours, and the alternate
// screen, the hidden cursor and the clear.
std::size_t FirstScreenFloor(const TerminalModel& screen, bool repeats_wide);
// The first screen's bytes (first_screen_bytes) of argv run as `setup` says
// inside the multiplexer, which itself runs in the pseudo-terminal.
Figures MeasureInMultiplexer(const Settings& settings, const Multiplexer& multiplexer,
                             const std::vector<std::string>& argv, const RunSetup& setup,
                             const PtySession::ScreenTest& first_screen);

// The peak resident memory (KiB) of the command interpreter beside the
// program making the start-up listing of `directory` into a file.
std::optional<long> MeasureListingMemory(const Settings& settings, const std::string& directory);

}  // namespace bench
