// The DOS shell, the companion programs and the printer commands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dos/DosCommands.h"
#include "platform/headless/ScreenDump.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using platform::headless::RowText;
using test::FailureOf;
using test::Trimmed;

// A companion program that says who it is and what it was given.
void MakeProgram(const fs::path& file, const std::string& says) {
  // The words are pasted unquoted into the script, so callers pass plain words that mean nothing
  // special to sh. Started without arguments, "$@" expands to nothing and the output is exactly
  // those words, which lets a test compare a whole screen row.
  test::WriteBytes(file, "#!/bin/sh\necho " + says + " \"$@\"\n", true);
}

TEST(ShellToDos, RunsTheInteractiveInterpreterUntilExit) {
  platform::Environment environment = test::TestEnvironment();
  environment.Set("SHELL", "/bin/sh");
  test::TestMachine t(false, environment);
  Program program(t.machine.platform());
  program.state.ForeColor = 14;
  program.state.BackColor = 1;
  // A value other than the 0 expected at the end, so that the check there proves the command set
  // it.
  program.state.MenuStart = 2;
  // The shell reads this as its input: the first line leaves a trace on the screen, exit ends the
  // shell, and the third would show below the trace if the shell read on.
  t.machine.ChildInput("echo inside the shell\nexit\necho not after exit\n");
  ShellToDos(program);

  ASSERT_EQ(t.machine.children().size(), 1u);
  // No /C and no command line, in contrast to ReadManual, whose two arguments run one command and
  // return.
  EXPECT_TRUE(t.machine.children().front().args.empty());
  EXPECT_TRUE(test::ScreenShows(t.machine.screen(), {.rows = R"(
Enter Exit to return to Paperwren    
inside the shell    
                    
)",
                                                     .default_attr = test::Attr(14, 1)}));
  EXPECT_EQ(program.state.MenuStart, 0);
  EXPECT_EQ(program.state.EntryStart, 1);
}

// Drive C: on a directory of the test, holding TOOLS and the start
// directory WORK.
struct ToolsMachine {
  ToolsMachine() {
    fs::create_directories(root.path() / "TOOLS");
    fs::create_directories(root.path() / "WORK");
    platform::headless::HeadlessConfig config;
    config.environment = test::DrivesEnvironment(root.path());
    config.start_dir = root.path() / "WORK";
    machine = std::make_unique<platform::headless::HeadlessMachine>(config);
    program = std::make_unique<Program>(machine->platform());
    program->state.ForeColor = 7;
  }
  // The order of these members matters: they are destroyed from last to first, so the program goes
  // before the machine whose platform it was given, and the directory outlives both.
  test::TempDir root;
  std::unique_ptr<platform::headless::HeadlessMachine> machine;
  std::unique_ptr<Program> program;
};

TEST(ReadManual, RunsPwmanFromHomeDirOnAClearedScreen) {
  struct Case {
    std::string home_dir;
    fs::path manual;  // below drive C's root
    // HomeDir brings its own final backslash, so the command is HomeDir and PWMAN.COM joined with
    // nothing between them, and an empty HomeDir leaves the bare name.
    std::string command;
  };
  const Case cases[] = {
      {"C:\\TOOLS\\", "TOOLS/PWMAN.COM", "C:\\TOOLS\\PWMAN.COM"},
      {"", "WORK/PWMAN.COM", "PWMAN.COM"},  // a bare name is found in the current directory
      {"C:\\MY TOOLS\\", "MY TOOLS/PWMAN.COM", "\"C:\\MY TOOLS\\PWMAN.COM\""},  // quoted whole
  };
  for (const Case& c : cases) {
    ToolsMachine m;
    // ToolsMachine makes TOOLS and WORK alone, so the MY TOOLS case relies on WriteBytes to create
    // the missing directory.
    MakeProgram(m.root.path() / c.manual, "manual viewer");
    // Longer than what the viewer prints, so a screen left uncleared would be noticed: "manual
    // viewer" written over these words would read "manual viewer menu".
    m.machine->screen().Write("left from the menu");
    m.program->state.HomeDir = c.home_dir;
    ReadManual(*m.program);
    ASSERT_EQ(m.machine->children().size(), 1u);
    EXPECT_EQ(m.machine->children().front().args, (std::vector<std::string>{"/C", c.command}));
    EXPECT_EQ(Trimmed(RowText(m.machine->screen(), 1)), "manual viewer");
    EXPECT_EQ(m.program->state.MenuStart, 0);
    EXPECT_EQ(m.program->state.EntryStart, 1);
  }
}

TEST(ReadManual, MissingManualIsTheInterpretersWord) {
  ToolsMachine m;
  m.program->state.HomeDir = "C:\\TOOLS\\";
  // The interpreter is started all the same and its complaint lands on the screen. ReadManual
  // returns normally, since a failure thrown here would end the test.
  ReadManual(*m.program);
  EXPECT_EQ(Trimmed(RowText(m.machine->screen(), 1)), "Bad command or file name");
}

// A viewer another user left in a shared home (sticky and open to all, as
// /tmp is) is never started: the interpreter refuses it.
TEST(ReadManual, ViewerPlantedInASharedHomeIsNeverStarted) {
  // Giving a file to another user takes root's rights. GTEST_SKIP returns from the test, so
  // nothing below runs for an ordinary user.
  if (geteuid() != 0) GTEST_SKIP() << "needs files of other users";
  constexpr uid_t kPlanter = 4242;
  ToolsMachine m;
  const fs::path tools = m.root.path() / "TOOLS";
  // Without a further option the call replaces the whole mode, here with octal 1777.
  fs::permissions(tools, fs::perms::all | fs::perms::sticky_bit);
  MakeProgram(tools / "PWMAN.COM", "planted viewer");
  // Asserted, because a viewer still owned by the running user would no longer be the case under
  // test.
  ASSERT_EQ(chown((tools / "PWMAN.COM").c_str(), kPlanter, kPlanter), 0);
  m.program->state.HomeDir = "C:\\TOOLS\\";
  ReadManual(*m.program);
  EXPECT_EQ(Trimmed(RowText(m.machine->screen(), 1)), "Access denied");
}

TEST(RunCatalog, RunsOverTheMenuScreenAndPassesOverEveryFailure) {
  struct Case {
    std::string name;
    std::string home_dir;
    bool catalog_there;
    bool interpreter_there;
    std::string row1;
    std::size_t children;
  };
  const Case cases[] = {
      {"runs", "C:\\TOOLS\\", true, true, "catalogue1", 1},  // over "menu row 1"
      {"no catalogue", "C:\\TOOLS\\", false, true, "Bad command or file name", 1},
      {"no interpreter", "C:\\TOOLS\\", true, false, "menu row 1", 1},
      {"home with a blank", "C:\\MY TOOLS\\", true, true, "catalogue1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolsMachine m;
    // Cuts "C:\" from the front and the backslash from the end: "C:\TOOLS\" has 9 characters, so 9
    // - 4 = 5 are taken from position 3, which gives TOOLS.
    const std::string home = c.home_dir.substr(3, c.home_dir.size() - 4);
    if (c.catalog_there) MakeProgram(m.root.path() / home / "programs.com", "catalogue");
    platform::Screen& screen = m.machine->screen();
    screen.Locate(1, 1);
    // One character longer than "catalogue", so on a screen that is not cleared the final 1 stays
    // behind it.
    screen.Write("menu row 1");
    screen.Locate(2, 1);
    screen.Write("menu row 2");
    // The cursor is parked far from the top, so output in row 1 shows that RunCatalog moves it
    // there itself.
    screen.Locate(20, 30);
    m.program->state.HomeDir = c.home_dir;
    m.program->state.MenuStart = 4;

    // A machine whose interpreter cannot be started, the same otherwise.
    test::RecordingChildren unstartable;
    // The runner records a child before it throws, so this failed attempt counts as one child too.
    unstartable.start_error = ENOENT;
    // The screen is handed on and just the runner is exchanged, so the checks on the screen below
    // serve both programs.
    platform::Platform without_interpreter = test::WithChildren(m.machine->platform(), unstartable);
    Program on_broken_machine(without_interpreter);
    // Copied after HomeDir and MenuStart are set, or the second program would run without them.
    on_broken_machine.state = m.program->state;
    Program& program = c.interpreter_there ? *m.program : on_broken_machine;

    // Returning is part of what is checked: a start failure that got out of RunCatalog would end
    // the test here.
    RunCatalog(program);
    const std::size_t started =
        c.interpreter_there ? m.machine->children().size() : unstartable.started.size();
    EXPECT_EQ(started, c.children);
    EXPECT_EQ(Trimmed(RowText(screen, 1)), c.row1);
    EXPECT_EQ(Trimmed(RowText(screen, 2)), "menu row 2");  // not cleared
    EXPECT_EQ(program.state.MenuStart, 0);
    EXPECT_EQ(program.state.EntryStart, 1);
  }
}

TEST(Printer, CommandsSendTheirBytesAndWriteNothingOnTheScreen) {
  struct Case {
    void (*command)(Program&);
    std::string bytes;
  };
  for (const Case& c : {Case{SendFormFeed, "\f\r\n"}, Case{SendPrinterReset, "\r\n"}}) {
    test::TestMachine t;
    Program program(t.machine.platform());
    program.state.MenuStart = 3;
    t.machine.screen().Write("the menu screen");
    // The dump is of the whole screen, so a message in another row would be noticed as well as a
    // change to the text above.
    const std::string before = platform::headless::DumpScreen(t.machine.screen());
    c.command(program);
    EXPECT_EQ(t.machine.printer_bytes(), c.bytes);
    EXPECT_EQ(platform::headless::DumpScreen(t.machine.screen()), before);
    EXPECT_EQ(program.state.MenuStart, 0);
    EXPECT_EQ(program.state.EntryStart, 1);
  }
}

TEST(Printer, UnreadyPrinterFailsBeforeAnythingIsWritten) {
  for (auto* command : {SendFormFeed, SendPrinterReset}) {
    platform::headless::HeadlessConfig config;
    config.printer_failure = "Device timeout";
    platform::headless::HeadlessMachine machine(config);
    Program program(machine.platform());
    const std::string before = platform::headless::DumpScreen(machine.screen());
    // Unlike RunCatalog, the printer commands let the failure through to their caller. FailureOf
    // gives an empty string when nothing is thrown, so a command that passed over the printer's
    // failure would not match.
    EXPECT_EQ(FailureOf([&] { command(program); }), "Device timeout");
    EXPECT_EQ(platform::headless::DumpScreen(machine.screen()), before);
  }
}

}  // namespace
}  // namespace pw
