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
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;
using platform::terminal::Palette;

struct CommandResult {
  std::string output;
  int status;
};

CommandResult ShellCommand(const std::string& command) {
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

std::string Quoted(std::string_view text) {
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
constexpr Palette kPanePalette = Palette::kPcIndexed;

// A COLOR.DAT of bright yellow on blue: a bright colour, and blue where ANSI
// has red.
constexpr const char* kYellowOnBlue = " 14 \r\n 1 \r\n";

struct EndToEndCase {
  const char* name;
  bool mouse;
  std::string typed;                             // bytes sent into the pane
  std::function<void(HeadlessMachine&)> script;  // the same input for the headless machine
  std::string color_file = {};                   // COLOR.DAT in the start directory, if any
  Palette palette = kPanePalette;                // kTerminal: PWPALETTE=terminal
};

void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.name; }

std::string Sgr(int col, int row, bool press) {  // 0-based cell, left button
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}

// The headless machine run in dir until it waits for input the script
// does not give.
std::unique_ptr<HeadlessMachine> RunHeadlessIn(
    const std::filesystem::path& dir, bool mouse,
    const std::function<void(HeadlessMachine&)>& script) {
  platform::headless::HeadlessConfig config;
  config.environment = TestEnvironment();
  config.start_dir = dir;
  config.mouse_driver = mouse;
  auto machine = std::make_unique<HeadlessMachine>(config);
  script(*machine);
  platform::headless::RunHeadless([&] { return RunProgram(machine->platform()); });
  return machine;
}

// tmux keeps no foreground for the cells it erases.
constexpr auto kBlankForeground = BlankForeground::kIgnored;

// Waits until the pane shows screen cell for cell; else the difference.
::testing::AssertionResult PaneComesToShow(const TmuxPane& pane, const platform::Screen& screen,
                                           Palette palette = kPanePalette) {
  const auto same = [&] { return SameCells(screen, *pane.Cells(), kBlankForeground, palette); };
  if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
  return same();
}

// Waits for a process id written into file; 0 when none comes in time.
pid_t PidWrittenTo(const std::filesystem::path& file) {
  pid_t pid = 0;
  WaitFor([&] { return (std::ifstream(file) >> pid) && pid > 0; });
  return pid;
}

// Opens the DOS shell from the File menu; true once its first line shows.
bool DosShellOpened(const TmuxPane& pane) {
  pane.Send("6");
  return pane.Shows("Enter Exit to return");
}

// Quit from the File menu, confirmed, and a key for the notice on the way
// out: the program ends with status 0.
bool QuitsWithStatusZero(const TmuxPane& pane) {
  pane.Send("7");
  if (!pane.Shows("quit (Y/N)?")) return false;
  pane.Send("y");
  if (!pane.Shows("About Paperwren")) return false;
  pane.Send(" ");
  return pane.Ended(0);
}

// An emulator fed with a headless screen, to compare two screens.
std::unique_ptr<Emulator> EmulatorShowing(platform::Screen& screen) {
  platform::terminal::Renderer renderer;
  renderer.RepaintAll(screen);
  auto emulator = std::make_unique<Emulator>(25, 80);
  emulator->Feed(renderer.Render(screen));
  return emulator;
}

class EndToEndTest : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEndTest, TerminalShowsWhatTheHeadlessMachineShows) {
  const EndToEndCase& c = GetParam();
  TempDir dir;
  if (!c.color_file.empty())
    std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << c.color_file;
  const auto first = RunHeadlessIn(dir.path(), c.mouse, [](HeadlessMachine&) {});
  const auto after_keys = RunHeadlessIn(dir.path(), c.mouse, c.script);

  std::vector<std::string> settings;
  if (c.palette == Palette::kTerminal) settings.push_back("PWPALETTE=terminal");
  TmuxPane pane(dir.path(), c.mouse, 80, 25, settings);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen(), c.palette));
  EXPECT_EQ(pane.Modes(), c.mouse ? "1 1 0" : "1 0 0");
  if (c.typed.empty()) return;
  pane.Send(c.typed);
  // The keys must show, or the comparison below would pass before they came.
  ASSERT_FALSE(SameCells(first->screen(), *EmulatorShowing(after_keys->screen())));
  EXPECT_TRUE(PaneComesToShow(pane, after_keys->screen(), c.palette));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndToEndTest,
    ::testing::Values(
        EndToEndCase{"FirstScreen", false, "", [](HeadlessMachine&) {}},
        EndToEndCase{"FirstScreenWithMouse", true, "", [](HeadlessMachine&) {}},
        EndToEndCase{"FirstScreenInBrightColors", false, "", [](HeadlessMachine&) {},
                     kYellowOnBlue},
        EndToEndCase{"FirstScreenInTheTerminalsColors", false, "", [](HeadlessMachine&) {},
                     kYellowOnBlue, Palette::kTerminal},
        EndToEndCase{"PullDownInRedOnCyan", false, "\x1b[C",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kRight); }, " 4 \r\n 3 \r\n"},
        EndToEndCase{"PullDownInTheTerminalsColors", false, "\x1b[C",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kRight); }, "",
                     Palette::kTerminal},
        EndToEndCase{"ArrowsBothCursorKeyModes", false, "\x1b[C\x1bOC\x1b[B\x1bOB\x1b[A",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight).Press(platform::scan::kRight);
                       m.Press(platform::scan::kDown)
                           .Press(platform::scan::kDown)
                           .Press(platform::scan::kUp);
                     }},
        EndToEndCase{"LeftWrapsToTheLastMenu", false, "\x1b[D",
                     [](HeadlessMachine& m) { m.Press(platform::scan::kLeft); }},
        // Taken for plain arrows, the modified ones would move through the
        // menus; Esc with a letter or an arrow (Alt, or a held-back Esc) is
        // both keys: back to the File menu, then the key.
        EndToEndCase{"FunctionKeysAndModifiedArrowsChangeNothingEscWithAKeyIsBoth", false,
                     "\x1b[C\x1b[15~\x1b[24~\x1bOP\x1b[[A\x1b"
                     "f"
                     "\x1b[1;5C\x1b[1;5B\x1b[1;3B\x1b[1;3C\x1b\x1b[B",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight)
                           .Press(63)
                           .Press(134)
                           .Press(59)
                           .Press(59)
                           .Type(
                               "\x1b"
                               "f");
                       m.Press(116).Press(145).Press(160).Press(157).Type("\x1b").Press(
                           platform::scan::kDown);
                     }},
        // Esc leaves the menu bar, which opens again on the File menu, where
        // the digit that came with it chooses.
        EndToEndCase{"EscThenADigitGivesBothKeys", false,
                     "\x1b[C\x1b"
                     "2",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight)
                           .Type(
                               "\x1b"
                               "2");
                     }},
        EndToEndCase{"HotKeyAndDigit", false, "p1", [](HeadlessMachine& m) { m.Type("p1"); }},
        EndToEndCase{"MouseClickOnATitle", true, Sgr(10, 1, true) + Sgr(10, 1, false),
                     [](HeadlessMachine& m) { m.Click(10, 1); }}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) {
      return std::string(info.param.name);
    });

// The mouse driver moves its pointer on its own: at the colour screen's
// prompt, with the program waiting for a typed line, the pointer follows
// the mouse.
TEST(EndToEndMouseTest, PointerMovesDuringTheColorScreensPrompts) {
  TempDir dir;
  // Two status requests with the mouse where it starts: the menu shows the
  // pointer again after the hide of its first drawing.
  const auto settled = [](HeadlessMachine& m) { m.Mouse(40, 12, 0).Mouse(40, 12, 0); };
  const auto menu = RunHeadlessIn(dir.path(), true, settled);
  const auto at_prompt = RunHeadlessIn(dir.path(), true, [&](HeadlessMachine& m) {
    settled(m);
    m.Type("s4");
  });
  const auto moved = RunHeadlessIn(dir.path(), true, [&](HeadlessMachine& m) {
    settled(m);
    m.Type("s4").Mouse(30, 22, 0);
  });
  ASSERT_FALSE(SameCells(at_prompt->screen(), *EmulatorShowing(moved->screen())));
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  pane.Send("s4");
  ASSERT_TRUE(PaneComesToShow(pane, at_prompt->screen()));
  pane.Send("\x1b[<35;31;23M");  // motion without a button to column 31, row 23
  EXPECT_TRUE(PaneComesToShow(pane, moved->screen()));
}

// The screen with the glyphs of the pane's rows that hold skipped (text
// that may change between two runs), so that only their colours count.
platform::Screen WithPaneText(platform::Screen screen, const Emulator& pane,
                              std::string_view skipped) {
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::string text;
    for (int col = 1; col <= platform::Screen::kCols; ++col)
      text += platform::GlyphUtf8(screen.At(row, col).ch);
    if (text.find(skipped) == std::string::npos) continue;
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const std::uint8_t attr = screen.At(row, col).attr;
      screen.SetColors(attr & 15, attr >> 4);
      screen.Locate(row, col);
      screen.Write(std::string(
          1, static_cast<char>(platform::CodeOf(pane.At(row, col).glyph).value_or('?'))));
    }
  }
  return screen;
}

// The child's plain output takes the colours of the screen it writes on:
// the listing shows on the program's blue screen as on the headless one.
TEST(EndToEndChildTest, DirectoryListingShowsInTheScreensColorsUntilAKey) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  std::ofstream(dir.path() / "alpha.txt") << "a";
  std::ofstream(dir.path() / "beta.doc") << "b";
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto listing = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1"); });
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });

  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  pane.Send("1");
  // The free space on the disk may change between the runs.
  const auto same = [&] {
    const auto cells = pane.Cells();
    return SameCells(WithPaneText(listing->screen(), *cells, "bytes free"), *cells,
                     kBlankForeground, kPanePalette);
  };
  EXPECT_TRUE(WaitFor([&] { return bool(same()); })) << same().message();
  EXPECT_NE(pane.Text().find("alpha.txt"), std::string::npos) << pane.Text();
  EXPECT_EQ(pane.Modes(), "1 0 0");
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// Every cell of the rows holding these texts shows in the colours fg on bg
// (the glyphs; blanks in bg only).
::testing::AssertionResult RowsShowIn(const Emulator& pane, const std::vector<std::string>& texts,
                                      int fg, int bg) {
  for (const std::string& text : texts) {
    int row = 1;
    while (row <= platform::Screen::kRows && pane.RowText(row).find(text) == std::string::npos)
      ++row;
    if (row > platform::Screen::kRows)
      return ::testing::AssertionFailure() << "no row shows " << text;
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const Emulator::Shown want =
          Expected({pane.At(row, col).glyph == U' ' ? std::uint8_t(' ') : std::uint8_t('x'),
                    platform::Attribute(fg, bg)},
                   kPanePalette);
      const Emulator::Shown got = pane.At(row, col);
      if (got.bg != want.bg || (got.glyph != U' ' && got.fg != want.fg)) {
        return ::testing::AssertionFailure()
               << "row " << row << " col " << col << " of " << pane.RowText(row) << ": fg "
               << got.fg << " bg " << got.bg;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The DOS shell has the terminal as the user's shell would: the cursor
// shown, no mouse reporting, lines typed with echo, in the screen's colours
// (on blue here); afterwards the program has it back.
TEST(EndToEndChildTest, DosShellGetsThePlainTerminal) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
  EXPECT_TRUE(WaitFor([&] { return pane.Modes() == "1 0 1"; })) << pane.Modes();
  pane.Send("exit");
  EXPECT_TRUE(pane.Shows("exit")) << pane.Text();
  EXPECT_TRUE(RowsShowIn(*pane.Cells(), {"Enter Exit to return", "exit"}, 14, 1));
  pane.Send("\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
}

// A full-screen program run from the DOS shell leaves the alternate screen
// on its way out, as it would at a plain shell prompt.
TEST(EndToEndChildTest, FullScreenProgramInTheShellLeavesTheMenuOnTheAlternateScreen) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
  pane.Send("printf '\\033[?1049h\\033[?1049l'; exit\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
}

// A job-control shell takes the terminal's foreground; killed, it cannot
// give it back, and the program must take it to go on.
TEST(EndToEndChildTest, DosShellKilledLeavesTheProgramInCharge) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Send("echo $$ > shell.pid\r");
  const pid_t shell = PidWrittenTo(dir.path() / "shell.pid");
  ASSERT_GT(shell, 0);
  ASSERT_EQ(::kill(shell, SIGKILL), 0);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen())) << pane.Text();
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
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

// GNU screen with its stock settings (defbce off) fills erased cells with
// its own background: the program learns so from TERM=screen, and every
// cell shows the program's colours (on blue here, where a hole would show).
// screen runs in a UTF-8 locale, as the program does.
TEST(EndToEndScreenTest, GnuScreenWithoutBackgroundEraseShowsEveryCell) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const GnuScreen screen("C.UTF-8");
  // TERM=screen has eight colours: the program draws in the terminal's own.
  TmuxPane pane(dir.path(), false, 80, 25, {}, screen.command(), "screen");
  ASSERT_TRUE(PaneComesToShow(pane, first->screen(), Palette::kTerminal));
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen(), Palette::kTerminal));
}

// A VT100 gets the PC's monochrome rendering, the highlight in reverse
// video; a terminal that cannot move its cursor gets a message instead.
TEST(EndToEndTerminalTypeTest, Vt100IsDrawnInMonochromeAndDumbIsRefused) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane vt100(dir.path(), false, 80, 25, {}, {}, "vt100");
  EXPECT_TRUE(PaneComesToShow(vt100, first->screen(), Palette::kMonochrome));
  TmuxPane dumb(dir.path(), false, 80, 25, {}, {}, "dumb");
  EXPECT_TRUE(
      dumb.Shows("paperwren: TERM=dumb cannot move the cursor; it needs a terminal that can"));
  EXPECT_TRUE(dumb.Shows("[exit 2]"));
}

// With the mouse on, GNU screen holds a lone Esc back until the next byte
// and sends both at once: the Esc acts then (back to the File menu) and the
// key after it too (D opens the Dummy menu).
TEST(EndToEndScreenTest, GnuScreenWithTheMouseOnLetsEscActWhenTheNextKeyComes) {
  TempDir dir;
  const auto printer =
      RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto dummy = RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight)
        .Type(
            "\x1b"
            "d");
  });
  const GnuScreen screen("C.UTF-8");
  TmuxPane pane(dir.path(), true, 80, 25, {}, screen.command(), "screen");
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, printer->screen(), Palette::kTerminal));
  pane.Send("\x1b");
  pane.Send("d");
  EXPECT_TRUE(PaneComesToShow(pane, dummy->screen(), Palette::kTerminal));
}

// What a terminal shows of a screen drawn in ASCII with the alternate
// character set of term's entry.
std::unique_ptr<Emulator> EmulatorShowingInAscii(platform::Screen& screen, const std::string& term,
                                                 Palette palette) {
  platform::terminal::Renderer renderer;
  renderer.UsePalette(palette);
  renderer.UseGlyphs(platform::terminal::TerminalGlyphs(
      platform::LocaleText("ANSI_X3.4-1968"), *platform::terminal::ReadAlternateCharset(term)));
  renderer.RepaintAll(screen);
  auto emulator = std::make_unique<Emulator>(25, 80);
  emulator->Feed(renderer.Render(screen));
  return emulator;
}

// Every cell of have as in want (the foreground of blanks aside).
::testing::AssertionResult SameShown(const Emulator& want, const Emulator& have) {
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    for (int col = 1; col <= platform::Screen::kCols; ++col) {
      const Emulator::Shown w = want.At(row, col), h = have.At(row, col);
      const bool blanks = w.glyph == U' ' && h.glyph == U' ';
      if (blanks ? w.bg == h.bg : w == h) continue;
      return ::testing::AssertionFailure()
             << "row " << row << " col " << col << "\n  want: " << want.RowText(row)
             << "\n  have: " << have.RowText(row);
    }
  }
  return ::testing::AssertionSuccess();
}

struct PosixLocaleCase {
  const char* name;
  std::string term;  // the program's TERM
  Palette palette;   // the palette it draws in there
  bool in_gnu_screen;
};

void PrintTo(const PosixLocaleCase& c, std::ostream* out) { *out << c.name; }

class EndToEndPosixLocaleTest : public ::testing::TestWithParam<PosixLocaleCase> {};

// Started with no locale (as su - and a bare container start programs), in
// tmux and in GNU screen in the same locale: the frames, the shading, a
// pull-down, the quit box and the manual viewer are drawn whole from the
// terminal's alternate character set, the double lines as single ones.
TEST_P(EndToEndPosixLocaleTest, FramesAreDrawnWholeFromTheAlternateCharacterSet) {
  const PosixLocaleCase& c = GetParam();
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto quit_box = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight).Press(platform::scan::kLeft).Type("7");
  });
  const GnuScreen screen("");
  TmuxPane pane(dir.path(), false, 80, 25, {}, c.in_gnu_screen ? screen.command() : "", c.term,
                false, "");
  const auto comes_to_show = [&](HeadlessMachine& machine) {
    const auto want = EmulatorShowingInAscii(machine.screen(), c.term, c.palette);
    const auto same = [&] { return SameShown(*want, *pane.Cells()); };
    if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
    return same();
  };
  ASSERT_TRUE(comes_to_show(*first));
  // Lines, not the letters that name them in the alternate set.
  EXPECT_EQ(pane.Cells()->At(1, 1).glyph, U'\u250C');
  EXPECT_EQ(pane.Cells()->At(13, 1).glyph, U'\u2592');
  pane.Send("\x1b[C");
  EXPECT_TRUE(comes_to_show(*menu));
  pane.Send("\x1b[D7");
  EXPECT_TRUE(comes_to_show(*quit_box));
  // No, then Help, Read manual.
  pane.Send("nh2");
  ASSERT_TRUE(pane.Shows("Manual")) << pane.Text();
  const auto viewer = pane.Cells();
  for (int col = 2; col <= 4; ++col)
    EXPECT_EQ(viewer->At(1, col).glyph, U'\u2500') << viewer->RowText(1);
  EXPECT_EQ(viewer->At(1, 1).glyph, U'\u250C') << viewer->RowText(1);
  pane.Send("\x1b");
  EXPECT_TRUE(comes_to_show(*first));
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, EndToEndPosixLocaleTest,
    ::testing::Values(PosixLocaleCase{"Tmux", "tmux-256color", kPanePalette, false},
                      PosixLocaleCase{"GnuScreen", "screen", Palette::kTerminal, true}),
    [](const ::testing::TestParamInfo<PosixLocaleCase>& info) {
      return std::string(info.param.name);
    });

// A child that stops itself with the terminal is continued, as nothing
// else could continue it; one that stops again at once is ended.
TEST(EndToEndChildTest, ChildThatStopsItselfDoesNotHangTheProgram) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Send("kill -STOP $$\r");
  pane.Send("echo on > alive\r");
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.path() / "alive"); }))
      << pane.Text();
  pane.Send("kill -STOP $$; kill -STOP $$\r");
  EXPECT_TRUE(PaneComesToShow(pane, first->screen())) << pane.Text();
}

// Keys typed at the notice would act on a menu nobody sees: they are
// thrown away.
TEST(EndToEndSizeTest, SmallWindowWaitsUntilItIsLargeEnough) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false, 60, 20);
  // The notice wraps between words.
  EXPECT_TRUE(
      pane.Shows("Make the window at least 80 x 25 (it is 60 x 20), or press\nCtrl-C to leave.\n"))
      << pane.Text();
  pane.Send("p");
  std::this_thread::sleep_for(200ms);  // no sign shows that the key was read
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

// Most terminals open at 80 x 24: the notice says in one line what to do,
// and Ctrl+C leaves with the terminal given back.
TEST(EndToEndSizeTest, CtrlCLeavesFromTheNotice) {
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 24);
  ASSERT_TRUE(
      pane.Shows("Make the window at least 80 x 25 (it is 80 x 24), or press Ctrl-C to leave.\n"))
      << pane.Text();
  pane.Send("\x03");
  ASSERT_TRUE(pane.Ended(128 + SIGINT)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

TEST(EndToEndSizeTest, ResizeRepaintsTheScreen) {
  TempDir dir;
  const auto menu =
      RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  // Too small: the notice stands in place of the screen until it is large again.
  pane.Resize(50, 15);
  ASSERT_TRUE(pane.Shows("(it is 50 x 15)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// The DOS shell has the terminal's foreground, so the resize signal goes to
// it and not to the program.
TEST(EndToEndSizeTest, ResizeDuringTheDosShellIsSeenAfterIt) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Resize(60, 20);
  pane.Send("exit\r");
  EXPECT_TRUE(pane.Shows("(it is 60 x 20)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

// Whether the process is stopped.
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto after_name = line.rfind(')');
  return after_name != std::string::npos && after_name + 2 < line.size() &&
         line[after_name + 2] == 'T';
}

// Stopped from outside, the program gives the terminal back to the shell
// as on its way out; put in the foreground again, it takes the terminal
// and draws the whole screen again.
TEST(EndToEndStopTest, StopGivesTheTerminalBackAndTheContinueTakesItAgain) {
  TempDir dir;
  const auto menu =
      RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  const auto after = RunHeadlessIn(dir.path(), true, [](HeadlessMachine& m) {
    m.Press(platform::scan::kRight).Press(platform::scan::kRight);
  });
  TmuxPane pane(dir.path(), true, 80, 25, {}, {}, "tmux-256color", true);
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(pane.Shows("[stopped, modes restored]")) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  // Continued in the background, the program leaves the terminal to the
  // shell until it is brought to the foreground.
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGCONT), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Settings().find(" icanon"), std::string::npos) << pane.Settings();
  EXPECT_NE(pane.Text().find("[stopped, modes restored]"), std::string::npos) << pane.Text();
  pane.Resume();
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
  EXPECT_EQ(pane.Modes(), "1 1 0");
  const std::string settings = pane.Settings();
  EXPECT_NE(settings.find("-icanon"), std::string::npos) << settings;
  EXPECT_NE(settings.find("-echo "), std::string::npos) << settings;
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, after->screen()));
}

TEST(EndToEndRestoreTest, QuitGivesTheTerminalBack) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0"; })) << pane.Modes();
  ASSERT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

// The report stands on the alternate screen, which goes with the terminal
// given back: its line is written again where the shell goes on.
TEST(EndToEndRestoreTest, FatalReportStaysReadableAfterTheEnd) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 25, {"PWLPT1=" + (dir.path() / "no-printer").string()});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("p2");
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  // Keys typed in the report's first moment are thrown away.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  const std::string text = pane.Text();
  EXPECT_EQ(text.find("Device timeout in module RERODIZO at address "), 0u) << text;
  EXPECT_NE(text.find("[modes restored]"), std::string::npos) << text;
}

TEST(EndToEndRestoreTest, TerminateSignalGivesTheTerminalBack) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  // Mouse reports still coming in must not reach the shell afterwards.
  pane.Send(Sgr(5, 5, true) + Sgr(6, 5, false));
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.Ended(128 + SIGTERM)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

// The DOS shell has taken the terminal's settings and its foreground; the
// program ending under it gives both back and takes the shell with it.
TEST(EndToEndRestoreTest, SignalDuringTheDosShellGivesTheTerminalBack) {
  for (int signal_number : {SIGTERM, SIGHUP}) {
    TempDir dir;
    TmuxPane pane(dir.path(), true);
    ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
        << pane.Modes();
    ASSERT_TRUE(DosShellOpened(pane));
    // The shell runs a job of its own in the terminal's foreground.
    pane.Send("echo $$ > shell.pid; sh -c 'echo $$ > job.pid; exec sleep 777'\r");
    const pid_t shell = PidWrittenTo(dir.path() / "shell.pid");
    ASSERT_GT(shell, 0);
    const pid_t job = PidWrittenTo(dir.path() / "job.pid");
    ASSERT_GT(job, 0);
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
    ASSERT_TRUE(pane.Ended(128 + signal_number)) << signal_number << "\n" << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1") << signal_number;
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << signal_number << "\n"
                                                                       << pane.Text();
    EXPECT_TRUE(Ends(shell)) << signal_number << ": the shell lives on";
    EXPECT_TRUE(Ends(job)) << signal_number << ": the shell's job lives on";
  }
}

// A printer command that never ends is no child to outlive the program.
TEST(EndToEndRestoreTest, TerminateSignalEndsAPrinterCommand) {
  TempDir dir;
  const std::string spooler = (dir.path() / "spooler.pid").string();
  TmuxPane pane(dir.path(), false, 80, 25,
                {"PWLPT1=|echo $$ > " + Quoted(spooler) + "; sleep 100"});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("p2");
  const pid_t command = PidWrittenTo(spooler);
  ASSERT_GT(command, 0);
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.Ended(128 + SIGTERM)) << pane.Text();
  EXPECT_TRUE(Ends(command));
  EXPECT_TRUE(WaitFor([&] { return ::kill(-command, 0) != 0; })) << "the command's group lives on";
}

// Every process below pid, as /proc shows them now.
std::vector<pid_t> DescendantsOf(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (process, its parent)
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string line;
    if (!std::getline(std::ifstream(entry.path() / "stat"), line)) continue;
    const auto after_name = line.rfind(')');
    if (after_name == std::string::npos) continue;
    pid_t parent = 0;
    char state = 0;
    std::istringstream(line.substr(after_name + 1)) >> state >> parent;
    parents.emplace_back(std::atoi(entry.path().filename().c_str()), parent);
  }
  std::vector<pid_t> found{pid};
  for (std::size_t next = 0; next < found.size(); ++next) {
    for (const auto& [process, parent] : parents) {
      if (parent == found[next]) found.push_back(process);
    }
  }
  found.erase(found.begin());
  return found;
}

// A state of the program that a signal from outside may find it in: its
// settings, the keys that bring it there, and the processes it has started
// by then (those that left the program's tree included).
struct SignalledState {
  const char* name;
  std::vector<std::string> settings;
  std::function<std::vector<pid_t>(const TmuxPane&, const std::filesystem::path&)> enter;
};

void PrintTo(const SignalledState& state, std::ostream* out) { *out << state.name; }

class EndToEndSignalTest : public ::testing::TestWithParam<SignalledState> {};

// SIGPIPE and SIGXFSZ from outside end the program as they would end any
// program, with the terminal given back (settings, alternate screen, mouse
// reporting, cursor) and no child of it left running.
TEST_P(EndToEndSignalTest, OutsideSignalEndsTheProgramWithTheTerminalGivenBack) {
  const SignalledState& state = GetParam();
  for (const int signal_number : {SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    std::vector<std::string> settings = state.settings;
    for (std::string& setting : settings) {
      for (std::size_t at; (at = setting.find("DIR")) != std::string::npos;)
        setting.replace(at, 3, dir.path().string());
    }
    TmuxPane pane(dir.path(), true, 80, 25, settings);
    ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
        << pane.Modes();
    std::vector<pid_t> children = state.enter(pane, dir.path());
    const std::vector<pid_t> below = DescendantsOf(pane.ProgramPid());
    children.insert(children.end(), below.begin(), below.end());
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
    ASSERT_TRUE(pane.Ended(128 + signal_number)) << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1");
    EXPECT_EQ(pane.MouseReporting(), "0 0 0");
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
    EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
    for (const pid_t child : children)
      EXPECT_TRUE(Ends(child)) << "process " << child << " lives on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, EndToEndSignalTest,
    ::testing::Values(
        SignalledState{
            "Menu",
            {},
            [](const TmuxPane&, const std::filesystem::path&) { return std::vector<pid_t>{}; }},
        SignalledState{"DosShell",
                       {},
                       [](const TmuxPane& pane, const std::filesystem::path& dir) {
                         EXPECT_TRUE(DosShellOpened(pane));
                         pane.Send(
                             "echo $$ > shell.pid; sh -c 'echo $$ > job.pid; exec sleep 777'\r");
                         return std::vector<pid_t>{PidWrittenTo(dir / "shell.pid"),
                                                   PidWrittenTo(dir / "job.pid")};
                       }},
        SignalledState{"ManualViewer",
                       {},
                       [](const TmuxPane& pane, const std::filesystem::path&) {
                         pane.Send("h2");
                         EXPECT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
                         EXPECT_EQ(pane.MouseReporting(), "1 0 1");
                         return std::vector<pid_t>{};
                       }},
        // The reset's pause, after a printer command that took the bytes and
        // left a job in the background.
        SignalledState{"PrinterPause",
                       {"PWLPT1=|cat >/dev/null; (exec sleep 777) & echo $$ $! > DIR/pids"},
                       [](const TmuxPane& pane, const std::filesystem::path& dir) {
                         pane.Send("p3");
                         pid_t command = 0, job = 0;
                         EXPECT_TRUE(WaitFor(
                             [&] { return bool(std::ifstream(dir / "pids") >> command >> job); }));
                         EXPECT_TRUE(Ends(command));
                         EXPECT_TRUE(Lives(job));
                         return std::vector<pid_t>{job};
                       }}),
    [](const ::testing::TestParamInfo<SignalledState>& info) {
      return std::string(info.param.name);
    });

// Stopped from outside while the manual viewer runs, the program gives the
// shell a plain terminal: the viewer's mouse reporting off, the cursor
// shown; put in the foreground again, the viewer goes on.
TEST(EndToEndStopTest, StopDuringTheManualViewerGivesTheShellAPlainTerminal) {
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  pane.Send("h2");
  ASSERT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0"; })) << pane.Modes();
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(pane.Shows("[stopped, modes restored]")) << pane.Text();
  // The alternate screen stays, with the viewer's screen on it.
  EXPECT_EQ(pane.Modes(), "1 0 1");
  EXPECT_EQ(pane.MouseReporting(), "0 0 0");
  // Continued in the background, the program stops again and keeps the
  // viewer stopped with it, until it is brought to the foreground.
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGCONT), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Stopped(pane.ProgramPid()));
  EXPECT_EQ(pane.MouseReporting(), "0 0 0");
  pane.Resume();
  EXPECT_TRUE(pane.Shows(" Manual \u255e")) << pane.Text();
  EXPECT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.MouseReporting() == "1 0 1"; }))
      << pane.Modes() << " / " << pane.MouseReporting();
}

// A file-size limit set on the running program makes its next write fail
// as a full disk would, with the fatal report; the signal the write raises
// ends nothing by itself.
TEST(EndToEndRestoreTest, FileSizeLimitReachedIsAFullDisk) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  // Once the menu shows: the start-up listing is written before it.
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; }))
      << pane.Modes();
  ASSERT_EQ(
      ShellCommand("prlimit --pid " + std::to_string(pane.ProgramPid()) + " --fsize=0").status, 0);
  pane.Send("s4");
  ASSERT_TRUE(pane.Shows("foreground color (0-15):")) << pane.Text();
  pane.Send("14\r1\ry\r");
  ASSERT_TRUE(pane.Shows("Save this color set to disk (Y/N)?")) << pane.Text();
  pane.Send("y\r");
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  std::this_thread::sleep_for(
      std::chrono::seconds(1));  // keys of the report's first moment are dropped
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  EXPECT_EQ(pane.Text().find("Disk full in module "), 0u) << pane.Text();
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "COLOR.DAT"));
}

// Limits that leave the program unable to run are told in one line before
// the terminal is touched: nothing is made, nothing dumped.
TEST(EndToEndStartTest, LimitsTooLowAreToldInOneLine) {
  const struct {
    const char* limit;
    const char* message;
  } cases[] = {
      {"--nofile=4", "paperwren: too few open files allowed (ulimit -n 4; it needs 16)\n"},
      {"--fsize=0", "paperwren: no file may be written (file size limit 0, ulimit -f)\n"},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.limit);
    TempDir dir;
    TmuxPane pane(dir.path(), true, 80, 25, {},
                  std::string("prlimit --core=unlimited ") + one.limit);
    ASSERT_TRUE(pane.Ended(1)) << pane.Text();
    EXPECT_EQ(pane.Text().find(one.message), 0u) << pane.Text();
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  // A soft limit that the hard one lets grow is raised.
  TempDir dir;
  TmuxPane pane(dir.path(), true, 80, 25, {}, "prlimit --nofile=4:64");
  EXPECT_TRUE(pane.Shows("Quit program")) << pane.Text();
}

TEST(EndToEndStartTest, NotATerminalIsRefused) {
  const CommandResult piped = ShellCommand(Quoted(PW_PROGRAM) + " </dev/null 2>&1 | cat");
  EXPECT_NE(piped.output.find("must be a terminal"), std::string::npos) << piped.output;
  const CommandResult status =
      ShellCommand(Quoted(PW_PROGRAM) + " </dev/null >/dev/null 2>&1; echo $?");
  EXPECT_EQ(status.output, "2\n");
}

// COMSPEC naming the program would start copies of it without end: the
// program says so, starts none, and the report stays readable in the shell.
TEST(EndToEndStartTest, ComspecNamingTheProgramStartsNoCopy) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 25, {"COMSPEC=" + DosPathOf(PW_PROGRAM)});
  ASSERT_TRUE(pane.Shows("Hit any key to return to system")) << pane.Text();
  const pid_t program = pane.ProgramPid();
  std::string children;
  const std::string task = "/proc/" + std::to_string(program) + "/task/" + std::to_string(program);
  std::getline(std::ifstream(task + "/children"), children);
  EXPECT_EQ(children, "") << "the program started a child";
  std::this_thread::sleep_for(std::chrono::seconds(1));  // keys of the report's first moment go
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(1)) << pane.Text();
  EXPECT_EQ(pane.Text().find("COMSPEC names Paperwren itself in module RERODIZO"), 0u)
      << pane.Text();
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
}

// Started in a directory removed just before, the program starts in the one
// above it, says so on its first screen's help line, and quits with 0.
TEST(EndToEndStartTest, RemovedStartDirectoryStartsInTheOneAboveIt) {
  TempDir dir;
  const std::filesystem::path gone = dir.path() / "gone";
  std::filesystem::create_directory(gone);
  std::ofstream(dir.path() / "here.txt") << "x";
  const std::string remove_first =
      "sh -c " + Quoted("rmdir " + Quoted(gone.string()) + " && exec \"$@\"") + " sh";
  TmuxPane pane(gone, false, 80, 25, {}, remove_first);
  ASSERT_TRUE(pane.Shows("Start directory gone: started in the nearest directory above it"))
      << pane.Text();
  EXPECT_TRUE(pane.Shows("[" + platform::UpperCase(DosPathOf(dir.path())) + "]")) << pane.Text();
  pane.Send("1");
  EXPECT_TRUE(pane.Shows("here.txt")) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
}

// A start directory of 400 characters, far past a DOS string, is listed,
// changed below and quit back to.
TEST(EndToEndStartTest, DeepStartDirectoryWorksToTheEnd) {
  TempDir root;
  std::filesystem::path deep = root.path();
  while (deep.native().size() < 400 - 41) deep /= std::string(40, 'D');
  deep /= std::string(400 - deep.native().size() - 1, 'E');
  std::filesystem::create_directories(deep / "SUB");
  std::ofstream(deep / "here.txt") << "x";
  std::ofstream(deep / "SUB" / "below.txt") << "x";
  TmuxPane pane(deep, false);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  EXPECT_TRUE(pane.Shows("here.txt")) << pane.Text();
  pane.Send("x3");
  ASSERT_TRUE(pane.Shows("Enter new directory:")) << pane.Text();
  pane.Send("SUB\r1");
  EXPECT_TRUE(pane.Shows("below.txt")) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
}

// Started in a directory of each kind of name, the program lists it,
// changes below it by the name the menu shows, learns where the DOS shell
// ended, and quits with status 0.
TEST(EndToEndHostNamesTest, EveryKindOfNameWorksAtTheTerminal) {
  const char* const names[] = {
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B",  // Документы
      "emoji\xF0\x9F\x98\x80",
      "a>b|c \"d\"",
      "bad\xFF",
  };
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    TempDir parent, own;
    const std::filesystem::path dir = parent.path() / name;
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "inside.txt") << "x";
    const std::string dos = DosPathOf(parent.path()) + "\\" + platform::DosSpelling(name);
    const std::string typed = platform::UpperCase(dos);
    TmuxPane pane(dir, false);
    ASSERT_TRUE(pane.Shows("[" + platform::HostSpelling(typed) + "]")) << pane.Text();
    pane.Send("1");
    EXPECT_TRUE(pane.Shows(" Directory of " + platform::HostSpelling(dos) + " ")) << pane.Text();
    EXPECT_TRUE(pane.Shows("inside.txt")) << pane.Text();
    pane.Send("x3");
    ASSERT_TRUE(pane.Shows("Enter new directory:")) << pane.Text();
    pane.Send(typed + "\\SUB\r");
    EXPECT_TRUE(pane.Shows("[" + platform::HostSpelling(typed) + "\\SUB]")) << pane.Text();
    // The shell starts in sub; where it ends is where the next one starts.
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("cd ..\rExit\r");
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("pwd > " + Quoted((own.path() / "where").string()) + "; exit\r");
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    std::string where;
    std::getline(std::ifstream(own.path() / "where"), where);
    EXPECT_EQ(where, dir.string());
    EXPECT_TRUE(QuitsWithStatusZero(pane)) << pane.Text();
  }
}

// Screen readers, braille displays and magnifiers follow the terminal's
// cursor: it stands on what is active, hidden unless PWCURSOR=show.
TEST(EndToEndCursorTest, CursorStandsOnWhatIsActive) {
  struct Step {
    const char* name;
    std::string typed;
    std::string shows;    // a text the step's screen shows, if any
    std::string cursor;   // tmux's "x,y", 0-based
    bool typing = false;  // a line is typed: the cursor shows in any case
  };
  const Step steps[] = {
      {"the File menu open: entry 1's number", "", "Quit program", "1,4"},
      {"Down: entry 2's number", "\x1b[B", "", "1,5"},
      {"Right: the Printer menu's entry 1", "\x1b[C", "Send Formfeed", "4,4"},
      {"the quit question: YES",
       "\x1b"
       "7",
       "quit (Y/N)?", "69,15"},
      {"the colour screen: the input point", "ns4", "foreground color (0-15):", "49,20", true},
      {"the viewer: the top line shown", "7\r0\ry\rn\rh2", "Lines 1-22", "2,1"},
  };
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "PWCURSOR=show" : "PWCURSOR unset");
    TempDir dir;
    std::vector<std::string> settings;
    if (shown) settings.push_back("PWCURSOR=show");
    TmuxPane pane(dir.path(), true, 80, 25, settings);
    ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      pane.Send(step.typed);
      if (!step.shows.empty()) {
        ASSERT_TRUE(pane.Shows(step.shows)) << pane.Text();
      }
      EXPECT_TRUE(WaitFor([&] { return pane.Cursor() == step.cursor; })) << pane.Cursor();
      EXPECT_EQ(pane.CursorShown(), shown || step.typing ? "1" : "0");
    }
  }
}

// Forty files list on one page.
void FortyFiles(const std::filesystem::path& dir) {
  for (int file = 0; file < 40; ++file) {
    char name[16];
    std::snprintf(name, sizeof name, "file%02d.txt", file);
    std::ofstream(dir / name) << "x";
  }
}

// The listing the user asked for stands until a key: a size change and a
// stop and continue leave it on the screen; the next screen is drawn whole.
TEST(EndToEndChildTest, ListingStaysThroughResizesAndAStop) {
  TempDir dir;
  FortyFiles(dir.path());
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });
  TmuxPane pane(dir.path(), false, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  const auto listed = [&] {
    const std::string text = pane.Text();
    return text.find("file00.txt") != std::string::npos &&
           text.find("file39.txt") != std::string::npos;
  };
  ASSERT_TRUE(listed()) << pane.Text();
  for (const auto& [cols, rows] : {std::pair{100, 30}, std::pair{80, 25}}) {
    pane.Resize(cols, rows);
    std::this_thread::sleep_for(300ms);  // a repaint would come within this
    EXPECT_TRUE(listed()) << cols << "x" << rows << "\n" << pane.Text();
  }
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(WaitFor([&] { return Stopped(pane.ProgramPid()); }));
  pane.Resume();
  ASSERT_TRUE(WaitFor([&] { return !Stopped(pane.ProgramPid()); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(listed()) << pane.Text();
  // Too small, the notice takes the listing's place; large again, the
  // program's own screen stands there, the prompt still waiting.
  pane.Resize(50, 15);
  ASSERT_TRUE(pane.Shows("(it is 50 x 15)")) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(WaitFor([&] { return pane.Text().find("Make the window") == std::string::npos; }))
      << pane.Text();
  EXPECT_NE(pane.Text().find("Press Any Key . . ."), std::string::npos) << pane.Text();
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// A click acts on its press; some terminals send the release well after
// it, once the child has started. Nothing of it shows on the listing or
// is typed into the DOS shell.
TEST(EndToEndChildTest, LateReleaseOfTheClickReachesNoChild) {
  TempDir dir;
  std::ofstream(dir.path() / "alpha.txt") << "a";
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  const auto click_late = [&](int row) {
    pane.Send(Sgr(20, row, true));
    std::this_thread::sleep_for(150ms);
    pane.Send(Sgr(20, row, false));
  };
  click_late(4);  // Display directory
  ASSERT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(pane.Text().find(";21;5"), std::string::npos) << pane.Text();
  pane.Send("x");
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  click_late(9);  // Shell to DOS
  ASSERT_TRUE(pane.Shows("Enter Exit to return")) << pane.Text();
  pane.Send("echo \"[$((6 * 7))]\"\r");
  // Only the output says 42; a slow shell prints its prompt before it.
  EXPECT_TRUE(pane.Shows("[42]")) << pane.Text();
  EXPECT_EQ(pane.Text().find(";21;10"), std::string::npos) << pane.Text();
  pane.Send("exit\r");
  EXPECT_TRUE(pane.Shows("Quit program")) << pane.Text();
}

// Stopped and continued at the interpreter's own page pause, the listing
// still goes on at one key, and the key does not echo.
TEST(EndToEndChildTest, StopAtTheInterpretersPagePause) {
  TempDir dir;
  for (int file = 0; file < 150; ++file)
    std::ofstream(dir.path() / ("f" + std::to_string(file) + ".txt")) << "x";
  TmuxPane pane(dir.path(), false, 80, 25, {}, {}, "tmux-256color", true);
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  pane.Send("1");
  ASSERT_TRUE(pane.Shows("Press any key to continue . . .")) << pane.Text();
  ASSERT_EQ(::kill(pane.ProgramPid(), SIGTSTP), 0);
  ASSERT_TRUE(WaitFor([&] { return Stopped(pane.ProgramPid()); }));
  pane.Resume();
  ASSERT_TRUE(WaitFor([&] { return !Stopped(pane.ProgramPid()); }));
  EXPECT_TRUE(WaitFor([&] {
    const std::string settings = pane.Settings();
    return settings.find("-icanon") != std::string::npos &&
           settings.find("-echo ") != std::string::npos;
  })) << pane.Settings();
  pane.Send(" ");
  EXPECT_TRUE(pane.Shows("Press Any Key . . .")) << pane.Text();
}

// A window larger than the screen is black around it after a resize, as
// at the start, and a click there does nothing.
TEST(EndToEndSizeTest, LargeWindowIsBlackOutsideTheScreenAndTakesNoClicks) {
  TempDir dir;
  std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << kYellowOnBlue;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  // The pointer at the nearest cell, row 7 of column 80, and nothing else.
  const auto pointed = RunHeadlessIn(dir.path(), true,
                                     [](HeadlessMachine& m) { m.Mouse(79, 6, 0).Mouse(79, 6, 0); });
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  // tmux captures no cell that was only erased: what the program sends
  // after the resize is replayed on an emulator of the new size.
  TempDir own;
  const std::filesystem::path sent = own.path() / "sent";
  pane.RecordOutput(sent);
  std::this_thread::sleep_for(200ms);
  pane.Resize(200, 60);
  const int black = Expected(platform::Cell{' ', platform::Attribute(7, 0)}, kPanePalette).bg;
  const auto outside_black = [&]() -> ::testing::AssertionResult {
    std::stringstream bytes;
    bytes << std::ifstream(sent, std::ios::binary).rdbuf();
    Emulator cells(60, 200);
    cells.Feed(bytes.str());
    for (int row = 1; row <= 60; ++row) {
      for (int col = row <= 25 ? 81 : 1; col <= 200; ++col) {
        if (cells.At(row, col).bg != black) {
          return ::testing::AssertionFailure()
                 << "row " << row << " col " << col << " bg " << cells.At(row, col).bg;
        }
      }
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(WaitFor([&] { return bool(outside_black()); })) << outside_black().message();
  // Row 7 beside the screen: clamped to column 80 it would choose entry 3.
  pane.Send(Sgr(149, 6, true) + Sgr(149, 6, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Text().find("Enter new directory:"), std::string::npos) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, pointed->screen()));
}

// One click runs one command at the terminal too: a press held a second
// on the Dummy entry on row 7 runs that placeholder only, and a drag from
// the Printer title to Formfeed sends one form feed; the File menu that
// opens under the held button does nothing.
TEST(EndToEndMouseTest, HeldPressRunsOneCommand) {
  TempDir dir;
  const std::filesystem::path printer = dir.path() / "printer.out";
  std::ofstream(printer).close();
  TmuxPane pane(dir.path(), true, 80, 25, {"PWLPT1=" + printer.string()});
  ASSERT_TRUE(pane.Shows("Quit program")) << pane.Text();
  const auto motion = [](int col, int row) {  // with the left button held
    return "\x1b[<32;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + "M";
  };
  pane.Send("d");
  ASSERT_TRUE(pane.Shows("This Space available")) << pane.Text();
  pane.Send(Sgr(20, 6, true));
  std::this_thread::sleep_for(1s);
  pane.Send(Sgr(20, 6, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(pane.Shows("Select file mask")) << pane.Text();
  EXPECT_EQ(pane.Text().find("Enter new directory:"), std::string::npos) << pane.Text();

  // Down the border rows, then past entry 1 at once, as a quick hand does.
  pane.Send(Sgr(12, 1, true));
  for (int row : {2, 3, 5}) {
    std::this_thread::sleep_for(100ms);
    pane.Send(motion(12, row));
  }
  std::this_thread::sleep_for(800ms);
  pane.Send(Sgr(12, 5, false));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(pane.Text().find("Enter new file mask:"), std::string::npos) << pane.Text();
  std::stringstream printed;
  printed << std::ifstream(printer, std::ios::binary).rdbuf();
  EXPECT_EQ(printed.str(), "\f\r\n");
}

}  // namespace
}  // namespace pw::test
