// The first screen inside a terminal multiplexer, tmux or GNU screen, run in
// the pseudo-terminal: the bytes counted are those the program writes to
// the multiplexer (its log of the pane or window), under the terminal type
// the multiplexer gives it; the screen is looked for on the outer terminal.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "Figures.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Runs a command to its end, its standard output into file.
void RunWritingTo(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const fs::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    const int out = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    dup2(null, 0), dup2(out, 1), dup2(null, 2);
    std::vector<char*> args, vars;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& var : env) vars.push_back(const_cast<char*>(var.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    execve(args[0], args.data(), vars.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
}

// Runs a command to its end, its output dropped.
void RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  RunWritingTo(argv, env, "/dev/null");
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::size_t FileSize(const fs::path& file) {
  std::error_code unknown;
  const auto size = fs::file_size(file, unknown);
  // A log that does not exist yet counts as 0 bytes instead of raising an error.
  return unknown ? 0 : static_cast<std::size_t>(size);
}

}  // namespace

std::string MultiplexerVersion(const Multiplexer& multiplexer) {
  const fs::path control =
      fs::temp_directory_path() / ("pwbench-version-" + std::to_string(getpid()));
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(control.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    dup2(out, 1), dup2(out, 2);
    const char* flag = multiplexer.kind == Multiplexer::Kind::kTmux ? "-V" : "-v";
    execl(multiplexer.path.c_str(), multiplexer.path.c_str(), flag, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  std::ifstream in(control);
  std::string line;
  std::getline(in, line);
  fs::remove(control);
  std::istringstream words(line);
  std::string word, version;
  // "tmux 3.3a", "Screen version 4.09.00 (GNU) 30-Jan-22"
  while (words >> word) {
    // The first word starting with a digit wins, so the second example gives 4.09.00 and not the
    // date. If the program could not be run, the file has no words and the result is empty.
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) return word;
  }
  return "";
}

bool TmuxRepeatsWideCharacters(const Multiplexer& tmux) {
  const std::string name = "pwbench-repeat" + std::to_string(getpid());
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  // One shade and the request to repeat it twice.
  RunQuietly({tmux.path, "-L", name, "-f", "/dev/null", "new-session", "-d", "-x", "20", "-y", "3",
              "printf '\\342\\226\\221\\033[2b'; exec sleep 10"},
             env);
  const fs::path control = fs::temp_directory_path() / (name + ".capture");
  std::string shown;
  for (int attempt = 0; attempt < 100 && shown.find("\u2591") == std::string::npos; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    RunWritingTo({tmux.path, "-L", name, "capture-pane", "-p"}, env, control);
    std::ifstream in(control);
    shown.assign(std::istreambuf_iterator<char>(in), {});
  }
  RunQuietly({tmux.path, "-L", name, "kill-server"}, env);
  fs::remove(control);
  return shown.find("\u2591\u2591\u2591") != std::string::npos;
}

Figures MeasureInMultiplexer(const Settings& settings, const Multiplexer& multiplexer,
                             const std::vector<std::string>& argv, const RunSetup& setup,
                             const PtySession::ScreenTest& first_screen) {
  Figures figures;
  try {
    const ScratchDirectory start, control;
    const fs::path log = fs::path(control.Path()) / "output";
    const fs::path go = fs::path(control.Path()) / "go";
    const std::vector<std::string> env =
        CleanEnvironment(start.Path(), fs::path(argv[0]).parent_path().string(), setup);
    std::string command = "cd " + Quoted(start.Path()) + " && exec";
    for (const std::string& arg : argv) command += " " + Quoted(arg);
    // A server of its own for each run: one just told to quit may still
    // hold its socket while the next starts.
    static int runs = 0;
    const std::string name = "pwbench" + std::to_string(getpid()) + "-" + std::to_string(runs++);

    Launch launch;
    launch.env = env;
    launch.cwd = start.Path();
    std::vector<std::string> stop;
    if (multiplexer.kind == Multiplexer::Kind::kTmux) {
      // The program waits until the pane's output is piped to the log.
      const std::string waiting =
          "while [ ! -e " + Quoted(go.string()) + " ]; do sleep 0.01; done; " + command;
      launch.argv = {multiplexer.path,
                     "-L",
                     name,
                     "-f",
                     "/dev/null",
                     "new-session",
                     "/bin/sh",
                     "-c",
                     waiting,
                     ";",
                     "set",
                     "-g",
                     "status",
                     "off",
                     ";",
                     "pipe-pane",
                     "-O",
                     "touch " + Quoted(go.string()) + "; exec cat >" + Quoted(log.string())};
      stop = {multiplexer.path, "-L", name, "kill-server"};
    } else {
      const fs::path config = fs::path(control.Path()) / "screenrc";
      std::ofstream(config) << "startup_message off\nlogfile flush 0\n";
      launch.argv = {multiplexer.path, "-c",         config.string(), "-S", name,   "-L",
                     "-Logfile",       log.string(), "/bin/sh",       "-c", command};
      stop = {multiplexer.path, "-S", name, "-X", "quit"};
    }
    {
      PtySession session(launch);
      try {
        session.WaitFor(first_screen, settings.screen_limit, "the first screen");
        session.Settle(settings.quiet);
        // The log is written a moment after the multiplexer drew.
        std::this_thread::sleep_for(settings.quiet);
        figures.first_screen_bytes = FileSize(log);
        if (multiplexer.kind == Multiplexer::Kind::kTmux) {
          figures.first_screen_floor =
              FirstScreenFloor(session.Screen(), TmuxRepeatsWideCharacters(multiplexer));
        }
      } catch (...) {
        RunQuietly(stop, env);
        throw;
      }
      RunQuietly(stop, env);
    }
  } catch (const std::exception& failure) {
    figures.error = failure.what();
  }
  return figures;
}

}  // namespace bench
