#pragma once
// The real program in a tmux pane: what the terminal shows must be what the
// headless machine shows for the same keys, and the terminal must be given
// back as it was, whichever way the program ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/host/LocaleText.h"
#include "platform/machine/Keyboard.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/UpperCase.h"
#include "platform/terminal/TerminalEmulator.h"
#include "platform/terminal/output/ColorPalette.h"
#include "platform/terminal/output/Renderer.h"
#include "platform/terminal/output/TerminalGlyphs.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "shell/RunProgram.h"
#include "support/Processes.h"
#include "support/TestMachine.h"
#include "support/Waits.h"

namespace pw::test {

struct CommandResult {
  std::string output;
  int status;
};

inline CommandResult ShellCommand(const std::string& command) {
  CommandResult result{{}, -1};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, count);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program running in an 80x25 pane of a tmux server of its own. A
// wrapper shell stays after the program ends, writes whether the terminal's
// settings are those it had before, and the program's exit status. With job
// control the wrapper runs the program as a job, as a user's shell does:
// when it stops, the wrapper tells so and puts it in the foreground again
// at Resume.
class TmuxPane {
 public:
  // settings: more NAME=value words for the program's environment;
  // wrapper: a command line the program runs under, inside the pane, which
  // then gives the program TERM=term; job_control: the wrapper runs the
  // program as a job (see above); locale: the program's LANG, none when
  // empty (and no LC_ variable is set either).
  TmuxPane(const std::filesystem::path& dir, bool mouse, int cols = 80, int rows = 25,
           const std::vector<std::string>& settings = {}, const std::string& wrapper = {},
           const std::string& term = "tmux-256color", bool job_control = false,
           const std::string& locale = "C.UTF-8") {
    static int counter = 0;
    socket_ = "pw-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const auto environment = TestEnvironment();
    std::string program = wrapper + " env -i";
    for (const auto& [name, value] : environment.Variables())
      program += " " + Quoted(name + "=" + value);
    if (!locale.empty()) program += " LANG=" + Quoted(locale);
    for (const std::string& setting : settings) program += " " + Quoted(setting);
    program += " TERM=" + term + " PWMOUSE=" + std::string(mouse ? "on" : "off") + " " +
               Quoted(PW_PROGRAM);
    const std::string resume = Quoted((own_files_.path() / "resume").string());
    std::ofstream(own_files_.path() / "run.sh")
        << (job_control ? "set -m\n" : "") << "before=$(stty -g)\n"
        << "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " << Quoted((own_files_.path() / "pid").string())
        << " " << program << "\n"
        << "status=$?\n"
        // 128 + SIGTSTP: the job has stopped.
        << "while [ $status = 148 ]; do\n"
        << "  if [ \"$(stty -g)\" = \"$before\" ]; then echo '[stopped, modes restored]'; fi\n"
        << "  while [ ! -e " << resume << " ]; do sleep 0.05; done; rm " << resume << "\n"
        << "  fg >/dev/null; status=$?\n"
        << "done\n"
        << "if [ \"$(stty -g)\" = \"$before\" ]; then echo '[modes restored]'; fi\n"
        // Input left behind would reach the user's shell.
        << "stty -icanon -echo min 0 time 3; left=$(dd bs=256 count=1 2>/dev/null | wc -c); stty \"$before\"\n"
        << "echo \"[left over $left bytes]\"\n"
        << "echo \"[exit $status]\"\n"
        << "exec sleep 3600\n";
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         Quoted(dir.string()) + " " + Quoted("sh " + (own_files_.path() / "run.sh").string()));
  }
  ~TmuxPane() { Tmux("kill-server"); }

  // The server runs the pane's command with $SHELL, else the login shell,
  // which for a system account such as nobody is nologin.
  std::string Tmux(const std::string& arguments) const {
    return ShellCommand("SHELL=/bin/sh " + std::string(PW_TMUX) + " -L " + socket_ +
                        " -f /dev/null " + arguments + " 2>&1")
        .output;
  }
  // Bytes as the terminal would send them for keys and mouse.
  void Send(std::string_view bytes) const {
    std::string hex;
    for (unsigned char byte : bytes) {
      char pair[4];
      std::snprintf(pair, sizeof pair, " %02x", byte);
      hex += pair;
    }
    Tmux("send-keys -H" + hex);
  }
  std::string Text() const { return Tmux("capture-pane -p -N"); }
  bool Shows(std::string_view text) const {
    return WaitFor([&] { return Text().find(text) != std::string::npos; });
  }
  // The pane's terminal settings as stty tells them.
  std::string Settings() const {
    std::string tty = Tmux("display -p '#{pane_tty}'");
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return ShellCommand("stty -a -F " + Quoted(tty)).output;
  }
  // Puts the stopped program in the foreground again (with job control).
  void Resume() const { std::ofstream(own_files_.path() / "resume"); }
  void Resize(int cols, int rows) const {
    Tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  // The pane's cells with their colours, replayed on an emulator of the
  // pane's size. tmux gives cells drawn from the alternate character set
  // between the shifts of the line-drawing set G1.
  std::unique_ptr<Emulator> Cells(int rows = 25, int cols = 80) const {
    std::string capture = Tmux("capture-pane -p -e -N");
    while (!capture.empty() && capture.back() == '\n') capture.pop_back();
    std::string lines = "\x1b)0";
    for (char c : capture) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto emulator = std::make_unique<Emulator>(rows, cols);
    emulator->Feed(lines);
    return emulator;
  }
  // "alternate-screen mouse-sgr cursor-visible", each 0 or 1.
  std::string Modes() const {
    std::string modes = Tmux("display -p '#{alternate_on} #{mouse_sgr_flag} #{cursor_flag}'");
    if (!modes.empty() && modes.back() == '\n') modes.pop_back();
    return modes;
  }
  // Which kinds of mouse reporting are on: "press-release button-motion
  // any-motion", each 0 or 1.
  std::string MouseReporting() const {
    return Line(Tmux("display -p '#{mouse_standard_flag} #{mouse_button_flag} #{mouse_any_flag}'"));
  }
  // From now on the bytes the program sends are appended to file.
  void RecordOutput(const std::filesystem::path& file) const {
    Tmux("pipe-pane -O " + Quoted("cat >> " + Quoted(file.string())));
  }
  // The cursor as "x,y" (0-based) and whether it shows, "0" or "1".
  std::string Cursor() const { return Line(Tmux("display -p '#{cursor_x},#{cursor_y}'")); }
  std::string CursorShown() const { return Line(Tmux("display -p '#{cursor_flag}'")); }
  pid_t ProgramPid() const {
    pid_t pid = 0;
    std::ifstream(own_files_.path() / "pid") >> pid;
    return pid;
  }
  bool Ended(int status) const { return Shows("[exit " + std::to_string(status) + "]"); }

 private:
  static std::string Line(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  TempDir own_files_;  // the wrapper and the program's pid, outside the program's directory
  std::string socket_;
};

// tmux-256color has 256 colours: the program draws in the PC's values.
constexpr platform::terminal::Palette kPanePalette = platform::terminal::Palette::kPcIndexed;

// A COLOR.DAT of bright yellow on blue: a bright colour, and blue where ANSI
// has red.
constexpr const char* kYellowOnBlue = " 14 \r\n 1 \r\n";

inline std::string Sgr(int col, int row, bool press) {  // 0-based cell, left button
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}

// The headless machine run in dir until it waits for input the script
// does not give.
inline std::unique_ptr<platform::headless::HeadlessMachine> RunHeadlessIn(
    const std::filesystem::path& dir, bool mouse,
    const std::function<void(platform::headless::HeadlessMachine&)>& script) {
  platform::headless::HeadlessConfig config;
  config.environment = TestEnvironment();
  config.start_dir = dir;
  config.mouse_driver = mouse;
  auto machine = std::make_unique<platform::headless::HeadlessMachine>(config);
  script(*machine);
  platform::headless::RunHeadless([&] { return RunProgram(machine->platform()); });
  return machine;
}

// tmux keeps no foreground for the cells it erases.
constexpr auto kBlankForeground = BlankForeground::kIgnored;

// Waits until the pane shows screen cell for cell; else the difference.
inline ::testing::AssertionResult PaneComesToShow(
    const TmuxPane& pane, const platform::Screen& screen,
    platform::terminal::Palette palette = kPanePalette) {
  const auto same = [&] { return SameCells(screen, *pane.Cells(), kBlankForeground, palette); };
  if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
  return same();
}

// Waits for a process id written into file; 0 when none comes in time.
inline pid_t PidWrittenTo(const std::filesystem::path& file) {
  pid_t pid = 0;
  WaitFor([&] { return (std::ifstream(file) >> pid) && pid > 0; });
  return pid;
}

// Opens the DOS shell from the File menu; true once its first line shows.
inline bool DosShellOpened(const TmuxPane& pane) {
  pane.Send("6");
  return pane.Shows("Enter Exit to return");
}

// Quit from the File menu, confirmed, and a key for the notice on the way
// out: the program ends with status 0.
inline bool QuitsWithStatusZero(const TmuxPane& pane) {
  pane.Send("7");
  if (!pane.Shows("quit (Y/N)?")) return false;
  pane.Send("y");
  if (!pane.Shows("About Paperwren")) return false;
  pane.Send(" ");
  return pane.Ended(0);
}

// An emulator fed with a headless screen, to compare two screens.
inline std::unique_ptr<Emulator> EmulatorShowing(platform::Screen& screen) {
  platform::terminal::Renderer renderer;
  renderer.RepaintAll(screen);
  auto emulator = std::make_unique<Emulator>(25, 80);
  emulator->Feed(renderer.Render(screen));
  return emulator;
}

// The settings and sockets of a GNU screen of its own, in a directory that
// only its owner may enter, as screen requires; the command line that runs
// it with them, in locale (none set when empty).
class GnuScreen {
 public:
  explicit GnuScreen(const std::string& locale) {
    std::filesystem::permissions(files_.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    // Without autodetach, screen ends with the pane instead of living on.
    std::ofstream(files_.path() / "screenrc")
        << "startup_message off\ndefbce off\nautodetach off\n";
    command_ = "env -u LANG -u LC_ALL -u LC_CTYPE " +
               (locale.empty() ? "" : "LANG=" + Quoted(locale) + " ") +
               "SCREENDIR=" + Quoted(files_.path().string()) + " " + Quoted(PW_SCREEN) + " -c " +
               Quoted((files_.path() / "screenrc").string());
  }
  // A session whose client went with the pane can live on detached.
  ~GnuScreen() {
    ShellCommand("SCREENDIR=" + Quoted(files_.path().string()) + " " + Quoted(PW_SCREEN) +
                 " -X quit >/dev/null 2>&1");
  }
  const std::string& command() const { return command_; }

 private:
  TempDir files_;
  std::string command_;
};

// Whether the process is stopped.
inline bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto after_name = line.rfind(')');
  return after_name != std::string::npos && after_name + 2 < line.size() &&
         line[after_name + 2] == 'T';
}

}  // namespace pw::test
