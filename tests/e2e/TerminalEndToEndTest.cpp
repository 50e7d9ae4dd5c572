// The real program in a tmux pane: what the terminal shows must be what the
// headless machine shows for the same keys, and the terminal must be given
// back as it was, whichever way the program ends.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "platform/CodePage437.h"
#include "platform/Keyboard.h"
#include "platform/UpperCase.h"
#include "platform/terminal/Renderer.h"
#include "shell/RunProgram.h"
#include "support/TestMachine.h"
#include "terminal/TerminalEmulator.h"

namespace pw::test {
namespace {

using namespace std::chrono_literals;
using platform::headless::HeadlessMachine;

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
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, count);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Polls a condition until it holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The program running in an 80x25 pane of a tmux server of its own. A
// wrapper shell stays after the program ends, writes whether the terminal's
// settings are those it had before, and the program's exit status.
class TmuxPane {
 public:
  // settings: more NAME=value words for the program's environment.
  TmuxPane(const std::filesystem::path& dir, bool mouse, int cols = 80, int rows = 25,
           const std::vector<std::string>& settings = {}) {
    static int counter = 0;
    socket_ = "pw-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const auto environment = TestEnvironment();
    std::string program = "env -i";
    for (const auto& [name, value] : environment.Variables()) program += " " + Quoted(name + "=" + value);
    for (const std::string& setting : settings) program += " " + Quoted(setting);
    program += " TERM=tmux-256color PWMOUSE=" + std::string(mouse ? "on" : "off") + " " + Quoted(PW_PROGRAM);
    std::ofstream(own_files_.path() / "run.sh")
        << "before=$(stty -g)\n"
        << "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " << Quoted((own_files_.path() / "pid").string()) << " " << program << "\n"
        << "status=$?\n"
        << "if [ \"$(stty -g)\" = \"$before\" ]; then echo '[modes restored]'; fi\n"
        // Input left behind would reach the user's shell.
        << "stty -icanon -echo min 0 time 3; left=$(dd bs=256 count=1 2>/dev/null | wc -c); stty \"$before\"\n"
        << "echo \"[left over $left bytes]\"\n"
        << "echo \"[exit $status]\"\n"
        << "exec sleep 3600\n";
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         Quoted(dir.string()) + " " +
         Quoted("sh " + (own_files_.path() / "run.sh").string()));
  }
  ~TmuxPane() { Tmux("kill-server"); }

  std::string Tmux(const std::string& arguments) const {
    return ShellCommand(std::string(PW_TMUX) + " -L " + socket_ + " -f /dev/null " + arguments + " 2>&1").output;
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
  void Resize(int cols, int rows) const {
    Tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  // The pane's cells with their colours, replayed on an emulator.
  std::unique_ptr<Emulator> Cells() const {
    std::string capture = Tmux("capture-pane -p -e -N");
    while (!capture.empty() && capture.back() == '\n') capture.pop_back();
    std::string lines;
    for (char c : capture) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto emulator = std::make_unique<Emulator>(25, 80);
    emulator->Feed(lines);
    return emulator;
  }
  // "alternate-screen mouse-sgr cursor-visible", each 0 or 1.
  std::string Modes() const {
    std::string modes = Tmux("display -p '#{alternate_on} #{mouse_sgr_flag} #{cursor_flag}'");
    if (!modes.empty() && modes.back() == '\n') modes.pop_back();
    return modes;
  }
  pid_t ProgramPid() const {
    pid_t pid = 0;
    std::ifstream(own_files_.path() / "pid") >> pid;
    return pid;
  }
  bool Ended(int status) const {
    return WaitFor([&] { return Text().find("[exit " + std::to_string(status) + "]") != std::string::npos; });
  }

 private:
  TempDir own_files_;  // the wrapper and the program's pid, outside the program's directory
  std::string socket_;
};

struct EndToEndCase {
  const char* name;
  bool mouse;
  std::string typed;                             // bytes sent into the pane
  std::function<void(HeadlessMachine&)> script;  // the same input for the headless machine
  std::string color_file = {};                   // COLOR.DAT in the start directory, if any
};

void PrintTo(const EndToEndCase& c, std::ostream* out) { *out << c.name; }

std::string Sgr(int col, int row, bool press) {  // 0-based cell, left button
  return "\x1b[<0;" + std::to_string(col + 1) + ";" + std::to_string(row + 1) + (press ? "M" : "m");
}

// The headless machine run in dir until it waits for input the script
// does not give.
std::unique_ptr<HeadlessMachine> RunHeadlessIn(const std::filesystem::path& dir, bool mouse,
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
::testing::AssertionResult PaneComesToShow(const TmuxPane& pane, const platform::Screen& screen) {
  const auto same = [&] { return SameCells(screen, *pane.Cells(), kBlankForeground); };
  if (WaitFor([&] { return bool(same()); })) return ::testing::AssertionSuccess();
  return same();
}

// Opens the DOS shell from the File menu; true once its first line shows.
bool DosShellOpened(const TmuxPane& pane) {
  pane.Send("6");
  return WaitFor([&] { return pane.Text().find("Enter Exit to return") != std::string::npos; });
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
  if (!c.color_file.empty()) std::ofstream(dir.path() / "COLOR.DAT", std::ios::binary) << c.color_file;
  const auto first = RunHeadlessIn(dir.path(), c.mouse, [](HeadlessMachine&) {});
  const auto after_keys = RunHeadlessIn(dir.path(), c.mouse, c.script);

  TmuxPane pane(dir.path(), c.mouse);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  EXPECT_EQ(pane.Modes(), c.mouse ? "1 1 0" : "1 0 0");
  if (c.typed.empty()) return;
  pane.Send(c.typed);
  // The keys must show, or the comparison below would pass before they came.
  ASSERT_FALSE(SameCells(first->screen(), *EmulatorShowing(after_keys->screen())));
  EXPECT_TRUE(PaneComesToShow(pane, after_keys->screen()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndToEndTest,
    ::testing::Values(
        EndToEndCase{"FirstScreen", false, "", [](HeadlessMachine&) {}},
        EndToEndCase{"FirstScreenWithMouse", true, "", [](HeadlessMachine&) {}},
        // Bright yellow on blue: the bright colours, and blue where ANSI has red.
        EndToEndCase{"FirstScreenInBrightColours", false, "", [](HeadlessMachine&) {}, " 14 \r\n 1 \r\n"},
        EndToEndCase{"PullDownInRedOnCyan", false, "\x1b[C", [](HeadlessMachine& m) { m.Press(platform::scan::kRight); },
                     " 4 \r\n 3 \r\n"},
        EndToEndCase{"ArrowsBothCursorKeyModes", false, "\x1b[C\x1bOC\x1b[B\x1bOB\x1b[A",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight).Press(platform::scan::kRight);
                       m.Press(platform::scan::kDown).Press(platform::scan::kDown).Press(platform::scan::kUp);
                     }},
        EndToEndCase{"LeftWrapsToTheLastMenu", false, "\x1b[D", [](HeadlessMachine& m) { m.Press(platform::scan::kLeft); }},
        // Leaked as characters, "1" would choose entry 1 and "f" open the File menu.
        EndToEndCase{"FunctionKeysAndAltLettersAreNoCharacters", false,
                     "\x1b[C\x1b[15~\x1b[24~\x1bOP\x1b[[A\x1b" "f\x1b" "1",
                     [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight).Press(63).Press(134).Press(59).Press(59).Press(33);
                     }},
        // Esc leaves the menu bar, which opens again on the File menu.
        EndToEndCase{"EscAlone", false, "\x1b[C\x1b\x1b[B", [](HeadlessMachine& m) {
                       m.Press(platform::scan::kRight).Type("\x1b").Press(platform::scan::kDown);
                     }},
        EndToEndCase{"HotKeyAndDigit", false, "p1", [](HeadlessMachine& m) { m.Type("p1"); }},
        EndToEndCase{"MouseClickOnATitle", true, Sgr(10, 1, true) + Sgr(10, 1, false),
                     [](HeadlessMachine& m) { m.Click(10, 1); }}),
    [](const ::testing::TestParamInfo<EndToEndCase>& info) { return std::string(info.param.name); });

// The mouse driver moves its pointer on its own: at the colour screen's
// prompt, with the program waiting for a typed line, the pointer follows
// the mouse.
TEST(EndToEndMouseTest, PointerMovesDuringTheColourScreensPrompts) {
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

// The screen's rows as text against the pane's, but for rows holding
// skipped (text that may change between the two runs).
::testing::AssertionResult SameText(const platform::Screen& screen, const std::string& pane_text,
                                    std::string_view skipped) {
  std::istringstream lines(pane_text);
  std::string line;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::getline(lines, line);
    std::string want;
    for (int col = 1; col <= platform::Screen::kCols; ++col) want += platform::GlyphUtf8(screen.Visible(row, col).ch);
    if (want.find(skipped) != std::string::npos) continue;
    if (want != line) {
      return ::testing::AssertionFailure() << "row " << row << "\n  want: " << want << "\n  have: " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

// The child writes its listing in the terminal's own colours, so the
// listing is compared as text; the menu after it cell for cell.
TEST(EndToEndChildTest, DirectoryListingStaysReadableUntilAKey) {
  TempDir dir;
  std::ofstream(dir.path() / "alpha.txt") << "a";
  std::ofstream(dir.path() / "beta.doc") << "b";
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  const auto listing = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1"); });
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Type("1x"); });

  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  pane.Send("1");
  // The free space on the disk may change between the runs.
  EXPECT_TRUE(WaitFor([&] { return SameText(listing->screen(), pane.Text(), "bytes free"); }))
      << SameText(listing->screen(), pane.Text(), "bytes free").message();
  EXPECT_NE(pane.Text().find("alpha.txt"), std::string::npos) << pane.Text();
  EXPECT_EQ(pane.Modes(), "1 0 0");
  pane.Send("x");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

// The DOS shell has the terminal as the user's shell would: the cursor
// shown, no mouse reporting, lines typed with echo; afterwards the program
// has it back.
TEST(EndToEndChildTest, DosShellGetsThePlainTerminal) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), true, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
  EXPECT_TRUE(WaitFor([&] { return pane.Modes() == "1 0 1"; })) << pane.Modes();
  pane.Send("exit");
  EXPECT_TRUE(WaitFor([&] { return pane.Text().find("exit") != std::string::npos; })) << pane.Text();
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
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen()));
  ASSERT_TRUE(DosShellOpened(pane));
  pane.Send("echo $$ > shell.pid\r");
  pid_t shell = 0;
  ASSERT_TRUE(WaitFor([&] { return (std::ifstream(dir.path() / "shell.pid") >> shell) && shell > 0; }));
  ASSERT_EQ(::kill(shell, SIGKILL), 0);
  ASSERT_TRUE(PaneComesToShow(pane, first->screen())) << pane.Text();
  pane.Send("\x1b[C");
  EXPECT_TRUE(PaneComesToShow(pane, menu->screen()));
}

TEST(EndToEndSizeTest, SmallWindowWaitsUntilItIsLargeEnough) {
  TempDir dir;
  const auto first = RunHeadlessIn(dir.path(), false, [](HeadlessMachine&) {});
  TmuxPane pane(dir.path(), false, 60, 20);
  EXPECT_TRUE(WaitFor([&] { return pane.Text().find("This one is 60 x 20") != std::string::npos; })) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

TEST(EndToEndSizeTest, ResizeRepaintsTheScreen) {
  TempDir dir;
  const auto menu = RunHeadlessIn(dir.path(), false, [](HeadlessMachine& m) { m.Press(platform::scan::kRight); });
  TmuxPane pane(dir.path(), false);
  pane.Send("\x1b[C");
  ASSERT_TRUE(PaneComesToShow(pane, menu->screen()));
  // Too small: the notice stands in place of the screen until it is large again.
  pane.Resize(50, 15);
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("This one is 50 x 15") != std::string::npos; })) << pane.Text();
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
  EXPECT_TRUE(WaitFor([&] { return pane.Text().find("This one is 60 x 20") != std::string::npos; })) << pane.Text();
  pane.Resize(80, 25);
  EXPECT_TRUE(PaneComesToShow(pane, first->screen()));
}

TEST(EndToEndRestoreTest, QuitGivesTheTerminalBack) {
  TempDir dir;
  TmuxPane pane(dir.path(), true);
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0"; })) << pane.Modes();
  // Quit, confirm, and a key for the notice shown on the way out.
  pane.Send("7");
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("quit (Y/N)?") != std::string::npos; }));
  pane.Send("y");
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("About Paperwren") != std::string::npos; }));
  pane.Send(" ");
  ASSERT_TRUE(pane.Ended(0)) << pane.Text();
  EXPECT_EQ(pane.Modes(), "0 0 1");
  EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("[left over 0 bytes]"), std::string::npos) << pane.Text();
}

// The report stands on the alternate screen, which goes with the terminal
// given back: its line is written again where the shell goes on.
TEST(EndToEndRestoreTest, FatalReportStaysReadableAfterTheEnd) {
  TempDir dir;
  TmuxPane pane(dir.path(), false, 80, 25, {"PWLPT1=" + (dir.path() / "no-printer").string()});
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("Quit program") != std::string::npos; })) << pane.Text();
  pane.Send("p2");
  ASSERT_TRUE(WaitFor([&] { return pane.Text().find("Hit any key to return to system") != std::string::npos; }))
      << pane.Text();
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
  ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; })) << pane.Modes();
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
    ASSERT_TRUE(WaitFor([&] { return pane.Modes() == "1 1 0" && pane.ProgramPid() > 0; })) << pane.Modes();
    ASSERT_TRUE(DosShellOpened(pane));
    pane.Send("echo $$ > shell.pid\r");
    pid_t shell = 0;
    ASSERT_TRUE(WaitFor([&] { return (std::ifstream(dir.path() / "shell.pid") >> shell) && shell > 0; }));
    ASSERT_EQ(::kill(pane.ProgramPid(), signal_number), 0);
    ASSERT_TRUE(pane.Ended(128 + signal_number)) << signal_number << "\n" << pane.Text();
    EXPECT_EQ(pane.Modes(), "0 0 1") << signal_number;
    EXPECT_NE(pane.Text().find("[modes restored]"), std::string::npos) << signal_number << "\n" << pane.Text();
    EXPECT_TRUE(WaitFor([&] { return ::kill(shell, 0) != 0; })) << signal_number << ": the shell lives on";
  }
}

TEST(EndToEndStartTest, NotATerminalIsRefused) {
  const CommandResult piped = ShellCommand(Quoted(PW_PROGRAM) + " </dev/null 2>&1 | cat");
  EXPECT_NE(piped.output.find("must be a terminal"), std::string::npos) << piped.output;
  const CommandResult status = ShellCommand(Quoted(PW_PROGRAM) + " </dev/null >/dev/null 2>&1; echo $?");
  EXPECT_EQ(status.output, "2\n");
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
    const auto shows = [&](const std::string& text) {
      return WaitFor([&] { return pane.Text().find(text) != std::string::npos; });
    };
    ASSERT_TRUE(shows("[" + platform::HostSpelling(typed) + "]")) << pane.Text();
    pane.Send("1");
    EXPECT_TRUE(shows(" Directory of " + platform::HostSpelling(dos) + " ")) << pane.Text();
    EXPECT_TRUE(shows("inside.txt")) << pane.Text();
    pane.Send("x3");
    ASSERT_TRUE(shows("Enter new directory:")) << pane.Text();
    pane.Send(typed + "\\SUB\r");
    EXPECT_TRUE(shows("[" + platform::HostSpelling(typed) + "\\SUB]")) << pane.Text();
    // The shell starts in sub; where it ends is where the next one starts.
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("cd ..\rExit\r");
    ASSERT_TRUE(shows("Quit program")) << pane.Text();
    ASSERT_TRUE(DosShellOpened(pane)) << pane.Text();
    pane.Send("pwd > " + Quoted((own.path() / "where").string()) + "; exit\r");
    ASSERT_TRUE(shows("Quit program")) << pane.Text();
    std::string where;
    std::getline(std::ifstream(own.path() / "where"), where);
    EXPECT_EQ(where, dir.string());
    pane.Send("7");
    ASSERT_TRUE(shows("quit (Y/N)?")) << pane.Text();
    pane.Send("y");
    ASSERT_TRUE(shows("About Paperwren")) << pane.Text();
    pane.Send(" ");
    EXPECT_TRUE(pane.Ended(0)) << pane.Text();
  }
}

}  // namespace
}  // namespace pw::test
