/*
 * Times a terminal program from the outside, through a pseudo-terminal session, and gathers the
 * results in one Figures object. MeasureRuns drives a measurement: it starts the program in a
 * clean environment, waits for the first screen and hands the first session to a caller's
 * function, which can call the key and idle measurements on it. Those share the session, so each
 * must leave the menu settled on its first item for the next one. Steps report trouble by
 * throwing, and MeasureRuns turns the exception into figures.error, keeping whatever was measured
 * before it. The remaining code prepares directories and multiplexer settings, computes a lower
 * bound for the first screen's bytes and measures a listing's memory in a separate child process.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "Figures.h"
#include "ProcessStats.h"

namespace bench {

// Built from nothing but the arguments, so no variable of the bench's own environment is copied
// in. The caller's settings are appended after the fixed ones, not merged with them.
std::vector<std::string> CleanEnvironment(const std::string& home, const std::string& program_dir,
                                          const RunSetup& setup) {
  std::vector<std::string> env = {"HOME=" + home,
                                  "PATH=" + program_dir + ":/usr/local/bin:/usr/bin:/bin",
                                  "TERM=xterm-256color", "PWMOUSE=" + setup.mouse, "LANG=C.UTF-8"};
  env.insert(env.end(), setup.settings.begin(), setup.settings.end());
  return env;
}

namespace {

// Creates f000001.txt, f000002.txt and so on; with `files` at 0 it does nothing. A file already
// there is accepted and left as it is.
void Fill(const std::string& directory, int files) {
  for (int file = 1; file <= files; ++file) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%06d.txt", file);
    const int fd = ::open((directory + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot fill the directory " + directory);
    ::close(fd);
  }
}

}  // namespace

std::string KeptDirectory(int files) {
  const std::string path = "/tmp/pwbench-" + std::to_string(files) + "-files";
  // The mark outside the directory, so that no listing shows it.
  const std::string complete = path + ".complete";
  std::error_code ignored;
  if (std::filesystem::exists(complete, ignored) && std::filesystem::is_directory(path, ignored))
    return path;
  std::fprintf(stderr, "making %s once (kept for later runs)...\n", path.c_str());
  // Leftovers of an incomplete build go first, so that the directory ends up with exactly `files`
  // entries.
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directory(path);
  Fill(path, files);
  // The mark comes after Fill: a first build that throws or is interrupted leaves no mark, and the
  // next call starts over.
  const int mark = ::open(complete.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (mark >= 0) ::close(mark);
  return path;
}

// Both command lines end where the program's own command belongs, so the caller appends it to
// argv. They refer to files inside `directory`, which must therefore outlive the session.
MultiplexerLaunch LaunchOf(const Multiplexer& multiplexer, const std::string& directory) {
  if (multiplexer.kind == Multiplexer::Kind::kTmux) {
    const std::string conf = directory + "/tmux.conf";
    // Without a client the server ends, and the program with it.
    std::ofstream(conf) << "set -g status off\nset -g exit-unattached on\n";
    return {{multiplexer.path, "-S", directory + "/socket", "-f", conf, "new-session", "-x", "80",
             "-y", "25"},
            {}};
  }
  const std::string rc = directory + "/screenrc";
  // Without autodetach screen ends with its terminal instead of living on.
  std::ofstream(rc) << "startup_message off\nautodetach off\n";
  // screen keeps its sockets in a directory only its owner may enter.
  const std::string sockets = directory + "/sockets";
  std::filesystem::create_directory(sockets);
  // create_directory leaves the mode subject to the umask, so it is set to exactly 0700 here.
  std::filesystem::permissions(sockets, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  return {{multiplexer.path, "-c", rc}, {"SCREENDIR=" + sockets}};
}

ScratchDirectory::ScratchDirectory(int files) {
  std::string pattern = "/tmp/pwXXXXXX";
  // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
  Fill(path_, files);
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::size_t Record(Figures& figures, const PtySession& session, std::size_t offset,
                   std::string name) {
  const std::string_view output = session.OutputSince(offset);
  // The view is copied, so the recording does not depend on the session's buffer. Entries are
  // appended even when the name is already there, as with a step that is repeated.
  figures.recordings.emplace_back(std::move(name), std::string(output));
  return output.size();
}

namespace {

// The characters of a row of the model, each as its UTF-8 bytes.
std::vector<std::string> Characters(const std::string& row) {
  std::vector<std::string> characters;
  for (const char c : row) {
    // UTF-8 continuation bytes have the form 10xxxxxx and join the character before them: 61 E2 96
    // 91 gives two characters, of one and three bytes.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !characters.empty()) {
      characters.back() += c;
    } else {
      characters.emplace_back(1, c);
    }
  }
  return characters;
}

// "\x1b[?1049h", "\x1b[?25l" and "\x1b[2J".
constexpr std::size_t kTakingTheTerminal = 8 + 6 + 4;
constexpr std::size_t kShortestSgr = 4;  // "\x1b[7m"
// The default colours a terminal starts in, which take no SGR.
constexpr CellLook kTerminalsOwnLook{-1, -2, false, false};

}  // namespace

// Adds up the fixed sequences, the characters and one SGR per distinct look. Five equal "=" in one
// look cost 1 byte; five equal three-byte characters cost 3 with `repeats_wide` and 15 without.
// With two looks besides the terminal's own, 18 + 8 bytes come on top.
std::size_t FirstScreenFloor(const TerminalModel& screen, bool repeats_wide) {
  std::size_t bytes = kTakingTheTerminal;
  std::vector<CellLook> looks;
  for (int row = 1; row <= screen.Rows(); ++row) {
    const std::vector<std::string> characters = Characters(screen.RowText(row));
    for (int col = 1; col <= static_cast<int>(characters.size()); ++col) {
      const std::string& character = characters[col - 1];
      const CellLook look = screen.LookAt(row, col);
      // Done before blanks are skipped, because a blank in another colour still needs its SGR.
      if (look != kTerminalsOwnLook && std::find(looks.begin(), looks.end(), look) == looks.end())
        looks.push_back(look);
      if (character == " ") continue;
      // A run ends at the row's edge and where the look changes, even if the character stays the
      // same.
      const bool run_goes_on =
          col > 1 && characters[col - 2] == character && screen.LookAt(row, col - 1) == look;
      if (character.size() == 1 || repeats_wide) {
        if (!run_goes_on) bytes += character.size();
      } else {
        bytes += character.size();
      }
    }
  }
  return bytes + kShortestSgr * looks.size();
}

double MillisecondsOf(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

// Needs at least two cells, since the normal look is taken from another item: item 1 when item 0
// is selected, otherwise item 0.
HighlightProbe::HighlightProbe(const TerminalModel& screen, std::vector<std::pair<int, int>> cells,
                               int selected)
    : cells_(std::move(cells)) {
  const auto look = [&](int item) {
    return screen.LookAt(cells_[item].first, cells_[item].second);
  };
  selected_ = look(selected);
  normal_ = look(selected == 0 ? 1 : 0);
  if (selected_ == normal_) throw std::runtime_error("no highlighted item could be told apart");
}

// Checks every cell, not just the one asked for, so a half-drawn move with two items highlighted,
// or none, does not count.
bool HighlightProbe::Shows(const TerminalModel& screen, int item) const {
  for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
    const CellLook look = screen.LookAt(cells_[i].first, cells_[i].second);
    if (look != (i == item ? selected_ : normal_)) return false;
  }
  return true;
}

void MeasureKeyLatency(PtySession& session, const Settings& settings,
                       const std::function<bool(const TerminalModel&, int)>& highlighted,
                       Figures& figures) {
  constexpr int kSteps = 6;
  // Each timed key waits a random 0-99 ms first, so that keys do not fall in
  // step with a program that paces its loop (the mouse status pause).
  std::mt19937 random(1);
  // The generator's seed is fixed, so each call draws the same sequence of pauses.
  std::uniform_int_distribution<int> pause(0, 99);
  const auto press = [&](Key key, int item) {
    const auto sent = session.Press(key);
    const auto shown =
        session.WaitFor([&](const TerminalModel& screen) { return highlighted(screen, item); },
                        settings.screen_limit, "the highlight after an arrow key");
    // Lets the rest of this key's output arrive before the next key; the time returned was taken
    // earlier and does not include it.
    session.Settle(settings.quiet);
    return shown - sent;
  };
  // Rounds are completed once begun, so the count is rounded up to a multiple of six: 36 keys take
  // six rounds, 40 would give 42 samples. The menu needs at least seven items.
  while (static_cast<int>(figures.latency_ms.size()) < settings.latency_keys) {
    for (int item = 1; item <= kSteps; ++item) {
      session.Drain(Milliseconds(pause(random)));
      figures.latency_ms.push_back(MillisecondsOf(press(Key::kDown, item)));
    }
    for (int item = kSteps - 1; item >= 0; --item) press(Key::kUp, item);
  }
}

void MeasureKeyRuns(PtySession& session, const Settings& settings,
                    const std::function<bool(const TerminalModel&, int)>& highlighted, int items,
                    bool wraps, Figures& figures) {
  // With 7 items that wrap, 21 Downs lead to item 0, 30 to item 2 and 200 to item 4; without
  // wrapping all three end on item 6.
  const auto after_downs = [&](int downs) {
    return wraps ? downs % items : std::min(downs, items - 1);
  };
  // From `sent` to the last output, once the screen has settled on `item`;
  // 0 when nothing was left to show after `sent`: a menu that stops at its
  // last item ignores the keys beyond, and keys that come round to the item
  // they began on leave a program that draws their end alone nothing to
  // send.
  const auto settled_on = [&](int item, Clock::time_point sent, const char* what) {
    const auto last = session.Settle(settings.quiet);
    const bool shown = last && *last > sent;
    // Checked even when nothing was drawn, so that a time of 0 cannot hide lost keys.
    if (!highlighted(session.Screen(), item)) {
      throw ScreenTimeout(std::string(what) + ": the screen did not settle on item " +
                          std::to_string(item + 1) + "; it was:\n" + session.Screen().Dump());
    }
    return shown ? MillisecondsOf(*last - sent) : 0.0;
  };
  // One Up at a time, each waited for, so the count stays in step with the screen. For item 0 it
  // only settles.
  const auto back_to_first = [&](int item) {
    for (; item > 0; --item) {
      session.Press(Key::kUp);
      session.WaitFor([&](const TerminalModel& screen) { return highlighted(screen, item - 1); },
                      settings.screen_limit, "the highlight going back up");
    }
    session.Settle(settings.quiet);
  };

  constexpr int kBurst = 21;
  // Press is an argument, so the keys are sent before settled_on begins to wait.
  figures.burst_settle_ms =
      settled_on(after_downs(kBurst), session.Press(Key::kDown, kBurst), "21 Down keys");
  back_to_first(after_downs(kBurst));

  constexpr int kHeld = 30;
  Clock::time_point last_key{};
  for (int key = 0; key < kHeld; ++key) {
    // 29 pauses of 33 ms make about 957 ms from the first key to the last.
    if (key > 0) session.Drain(Milliseconds(33));
    last_key = session.Press(Key::kDown);
  }
  figures.held_settle_ms = settled_on(after_downs(kHeld), last_key, "Down held");
  back_to_first(after_downs(kHeld));

  constexpr int kLongBurst = 200;
  const std::size_t before = session.BytesReceived();
  // Called for its wait and its check of the final item; the time it returns is not kept.
  settled_on(after_downs(kLongBurst), session.Press(Key::kDown, kLongBurst), "200 Down keys");
  figures.long_burst_bytes = Record(figures, session, before, "200-downs");
  back_to_first(after_downs(kLongBurst));
}

void MeasureRuns(const Settings& settings, const std::vector<std::string>& argv,
                 const RunSetup& setup, const PtySession::ScreenTest& first_screen,
                 const std::function<void(PtySession&)>& interact, Figures& figures) {
  try {
    for (int run = 0; run < settings.startup_runs; ++run) {
      // Declared before the session, so it is destroyed after it: the directory is removed only
      // once the session object is gone.
      std::optional<ScratchDirectory> scratch;
      if (setup.directory.empty()) scratch.emplace();
      const std::string directory = scratch ? scratch->Path() : setup.directory;
      Launch launch;
      launch.argv = argv;
      launch.env =
          CleanEnvironment(directory, std::filesystem::path(argv[0]).parent_path().string(), setup);
      launch.cwd = directory;
      launch.rows = setup.rows;
      PtySession session(launch);
      const auto shown = session.WaitFor(first_screen, settings.screen_limit, "the first screen");
      figures.startup_ms.push_back(MillisecondsOf(shown - session.Started()));
      session.Settle(settings.quiet);
      // Only the first run interacts, and its bytes are recorded before `interact` adds more.
      // Later runs contribute a start-up time alone.
      if (run == 0) {
        figures.first_screen_bytes = Record(figures, session, 0, "first-screen");
        interact(session);
      }
    }
  } catch (const std::exception& failure) {
    figures.error = failure.what();
  }
}

void MeasureIdle(PtySession& session, const Settings& settings, Figures& figures) {
  session.Settle(settings.quiet);
  const auto before = SampleProcess(session.Pid());
  const std::size_t bytes_before = session.BytesReceived();
  const auto start = Clock::now();
  session.Drain(settings.idle);
  // The time that really passed is the divisor, not settings.idle: 0.02 s of CPU over 10 s gives
  // 0.2 percent, and 50 switches give 5 a second.
  const double seconds = MillisecondsOf(Clock::now() - start) / 1000.0;
  const auto after = SampleProcess(session.Pid());
  if (!before || !after) throw std::runtime_error("the program went away while idle");
  figures.idle_cpu_percent = 100.0 * (after->cpu_seconds - before->cpu_seconds) / seconds;
  figures.idle_wakeups_per_second =
      static_cast<double>(after->voluntary_switches - before->voluntary_switches) / seconds;
  figures.idle_bytes = Record(figures, session, bytes_before, "idle");
}

// Runs the interpreter as a direct child so that its resource usage can be read when it ends. A
// failure at any step gives an empty result, not an exception.
std::optional<long> MeasureListingMemory(const Settings& settings, const std::string& directory) {
  const std::string interpreter = std::filesystem::path(settings.program).parent_path() / "pwcmd";
  char listing[] = "/tmp/pwlistingXXXXXX";
  const int fd = mkstemp(listing);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    // The child leaves with _exit, which skips the exit handlers and stream buffers inherited from
    // the parent. Codes 126 and 127 are nonzero, so the status check below rejects them.
    if (chdir(directory.c_str()) != 0) _exit(126);
    const std::string line = std::string("dir >") + listing;
    execl(interpreter.c_str(), interpreter.c_str(), "/C", line.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this child, where getrusage for all children would mix in the
  // programs run before it.
  const bool ended = child > 0 && wait4(child, &status, 0, &usage) == child;
  ::unlink(listing);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return usage.ru_maxrss;
}

}  // namespace bench
