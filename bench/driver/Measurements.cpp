#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "Figures.h"
#include "ProcessStats.h"

namespace bench {

std::vector<std::string> CleanEnvironment(const std::string& home, const std::string& program_dir,
                                          const std::string& mouse) {
  return {"HOME=" + home, "PATH=" + program_dir + ":/usr/local/bin:/usr/bin:/bin",
          "TERM=xterm-256color", "PWMOUSE=" + mouse, "LANG=C.UTF-8"};
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = "/tmp/pwXXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::size_t Record(Figures& figures, const PtySession& session, std::size_t offset, std::string name) {
  const std::string_view output = session.OutputSince(offset);
  figures.recordings.emplace_back(std::move(name), std::string(output));
  return output.size();
}

double MillisecondsOf(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

HighlightProbe::HighlightProbe(const TerminalModel& screen, std::vector<std::pair<int, int>> cells,
                               int selected)
    : cells_(std::move(cells)) {
  const auto look = [&](int item) { return screen.LookAt(cells_[item].first, cells_[item].second); };
  selected_ = look(selected);
  normal_ = look(selected == 0 ? 1 : 0);
  if (selected_ == normal_) throw std::runtime_error("no highlighted item could be told apart");
}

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
  std::uniform_int_distribution<int> pause(0, 99);
  const auto press = [&](Key key, int item) {
    const auto sent = session.Press(key);
    const auto shown = session.WaitFor([&](const TerminalModel& screen) { return highlighted(screen, item); },
                                       settings.screen_limit, "the highlight after an arrow key");
    session.Settle(settings.quiet);
    return shown - sent;
  };
  while (static_cast<int>(figures.latency_ms.size()) < settings.latency_keys) {
    for (int item = 1; item <= kSteps; ++item) {
      session.Drain(Milliseconds(pause(random)));
      figures.latency_ms.push_back(MillisecondsOf(press(Key::kDown, item)));
    }
    for (int item = kSteps - 1; item >= 0; --item) press(Key::kUp, item);
  }
}

void MeasureRuns(const Settings& settings, const std::vector<std::string>& argv, const std::string& mouse,
                 const PtySession::ScreenTest& first_screen,
                 const std::function<void(PtySession&)>& interact, Figures& figures) {
  try {
    for (int run = 0; run < settings.startup_runs; ++run) {
      ScratchDirectory scratch;
      Launch launch;
      launch.argv = argv;
      launch.env = CleanEnvironment(scratch.Path(), std::filesystem::path(argv[0]).parent_path().string(), mouse);
      launch.cwd = scratch.Path();
      PtySession session(launch);
      const auto shown = session.WaitFor(first_screen, settings.screen_limit, "the first screen");
      figures.startup_ms.push_back(MillisecondsOf(shown - session.Started()));
      session.Settle(settings.quiet);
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
  const double seconds = MillisecondsOf(Clock::now() - start) / 1000.0;
  const auto after = SampleProcess(session.Pid());
  if (!before || !after) throw std::runtime_error("the program went away while idle");
  figures.idle_cpu_percent = 100.0 * (after->cpu_seconds - before->cpu_seconds) / seconds;
  figures.idle_wakeups_per_second =
      static_cast<double>(after->context_switches - before->context_switches) / seconds;
  figures.idle_bytes = Record(figures, session, bytes_before, "idle");
}

}  // namespace bench
