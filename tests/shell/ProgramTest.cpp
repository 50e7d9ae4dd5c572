// The whole program on a headless machine: the main loop, the dispatch of
// choices, quitting, and the shell's own screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "record/Program.h"
#include "settings/Settings.h"
#include "shell/RunProgram.h"
#include "shell/Shell.h"
#include "support/Files.h"
#include "support/MenuBarCall.h"
#include "support/ScreenExpect.h"
#include "support/TestMachine.h"

namespace pw::test {
namespace {

using test::WriteBytes;

using platform::headless::RunOutcome;

struct ProgramRun {
  explicit ProgramRun(bool mouse = false) : tm(mouse) {}

  RunOutcome Run() {
    return platform::headless::RunHeadless([&] { return RunProgram(tm.machine.platform()); });
  }
  platform::headless::HeadlessMachine& machine() { return tm.machine; }
  const platform::Screen& screen() { return tm.machine.screen(); }
  // Ordinary keys for the menu bar of a machine with a mouse: each followed
  // by a status request that sees no button, so that the bar reads every key
  // before any press that follows.
  ProgramRun& Choose(std::string_view keys) {
    for (char key : keys) tm.machine.Type(std::string(1, key)).Mouse(0, 0, 0);
    return *this;
  }

  TestMachine tm;
};

// The menu is on display with the File menu open and its first entry
// highlighted. The colours are taken from the screen: the top-left corner
// is always in the normal colours.
testing::AssertionResult FileMenuOpenOnEntry1(const platform::Screen& screen) {
  const std::uint8_t normal = screen.At(1, 1).attr;
  const std::uint8_t highlight = Attr(15, normal & 0x0F);
  return ScreenShows(screen, {.first_row = 2,
                              .rows = R"(
║{H: F)ile }  P)rinter
╚╗     ╔═════
╔╝     ╚═════
║{H:1.  Display directory of files [}
║2.  Select file mask [*.*]
)",
                              .keys = {{'H', highlight}},
                              .default_attr = normal});
}

bool ShowsAt(const platform::Screen& screen, int row, int col, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (screen.CharAt(row, col + static_cast<int>(i)) != static_cast<unsigned char>(text[i])) {
      return false;
    }
  }
  return true;
}

TEST(MainLoop, MenuComesBackOnFileEntry1AfterEscAndPlaceholders) {
  const char* cases[] = {
      "",
      "<Esc>",
      "<Right><Right><Down><Esc>",
      "d5",                    // a placeholder entry
      "<Left><Down><Down>\r",  // Help entry 3, a placeholder
      "s<Esc>p<Esc>",
  };
  for (const char* keys : cases) {
    SCOPED_TRACE(keys);
    ProgramRun call;
    Keys(call.machine(), keys);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);  // Esc ends nothing
    EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
  }
}

TEST(ConfirmQuit, YesQuitsWithStatus0AfterTheNotice) {
  for (const char* yes : {"y", "Y"}) {
    SCOPED_TRACE(yes);
    {
      ProgramRun call;
      Keys(call.machine(), std::string("7") + yes);
      EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);  // the notice waits
      EXPECT_TRUE(ShowsAt(call.screen(), 22, 28, "Press any key to continue...."));
    }
    ProgramRun call;
    Keys(call.machine(), std::string("7") + yes + "<F1>");
    const RunOutcome outcome = call.Run();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
    EXPECT_EQ(outcome.status, 0);
    // Cleared in the normal colours, on the normal background.
    const platform::Cell corner = call.screen().At(1, 1);
    EXPECT_EQ(corner.ch, ' ');
    EXPECT_EQ(corner.attr >> 4, 0);
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) ASSERT_EQ(call.screen().At(row, col), corner);
    }
  }
}

// One click runs one command: the button still held when the command is
// over chooses nothing on the menu that opens under it, nor on a box.
// Status requests come about twelve a second, so twelve held samples are a
// press of one second.
TEST(MainLoop, HeldPressRunsOneCommand) {
  struct Case {
    const char* name;
    std::string keys;
    std::function<void(platform::headless::HeadlessMachine&)> press;
    std::string printed;
  };
  const auto held = [](platform::headless::HeadlessMachine& m, int col, int row) {
    for (int sample = 0; sample < 12; ++sample) m.Mouse(col, row, 1);
    m.Mouse(col, row, 0);
  };
  const Case cases[] = {
      // Dummy entry 3 is a placeholder; File entry 3 on the same row would
      // ask for a directory.
      {"held on the Dummy entry on row 7", "d", [&](auto& m) { held(m, 10, 6); }, ""},
      // Printer entry 2 sends a form feed; File entry 2 on its row would ask
      // for a file mask.
      {"dragged from the Printer title to Formfeed", "",
       [&](auto& m) {
         m.Mouse(12, 1, 1).Mouse(12, 2, 1).Mouse(12, 3, 1);
         held(m, 12, 5);
       },
       "\f\r\n"},
      // Quit program on row 11, then over YES in the question's box.
      {"held from Quit program onto YES", "",
       [&](auto& m) {
         m.Mouse(10, 10, 1);
         held(m, 70, 15);
         m.Type("n");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun call(true);
    call.Choose(c.keys);
    c.press(call.machine());
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
    EXPECT_EQ(call.machine().printer_bytes(), c.printed);
  }
}

// The cursor stands where the eye is, for screen readers and magnifiers:
// on the highlighted entry's number, on the button a key would answer
// (the message without a mouse), after a prompt.
TEST(MainLoop, CursorStandsOnWhatIsActive) {
  struct Case {
    const char* name;
    bool mouse;
    std::string keys;
    int row, col;
  };
  const Case cases[] = {
      {"the File menu", false, "", 5, 2},
      {"Down", false, "<Down>", 6, 2},
      {"the Printer menu", false, "<Right>", 5, 5},
      {"the Help menu, moved left", false, "<Left><Down>", 6, 54},
      {"the quit question without a mouse: its message", false, "7", 16, 12},
      {"the quit question: YES", true, "7", 16, 70},
      {"the OK box", true, "h1", 17, 71},
      {"the notice: after its prompt", false, "e3", 22, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun call(c.mouse);
    if (c.mouse) {
      call.Choose(c.keys);
    } else {
      Keys(call.machine(), c.keys);
    }
    call.Run();
    EXPECT_EQ(std::make_pair(call.screen().CursorRow(), call.screen().CursorCol()),
              std::make_pair(c.row, c.col));
    EXPECT_FALSE(call.screen().CursorVisible());
  }
}

TEST(ConfirmQuit, AnyOtherAnswerReturnsToTheMenu) {
  for (const char* answer : {"n", "N", "<Esc>", "\r", "<Up>", "<F1>", "q"}) {
    SCOPED_TRACE(answer);
    ProgramRun call;
    Keys(call.machine(), std::string("<Right><Left>7") + answer);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
  }
}

TEST(ConfirmQuit, QuestionIsAskedInTheMessagePanel) {
  ProgramRun call;
  call.machine().Type("7");
  call.Run();
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 15,
                                          .first_col = 10,
                                          .rows = R"(
╔══════════════════════════════════════════════════════════╗
║ Are you sure you want to quit (Y/N)?                     ║
║                                                          ║
║ Press Y or N or click with mouse.                        ║
╚══════════════════════════════════════════════════════════╝
)",
                                          .check_attributes = false}));
}

// With a mouse the YES/NO box answers: YES quits, NO returns, and a Y typed
// while the box is up quits as well.
TEST(ConfirmQuit, BoxAnswersWithAMouse) {
  struct Case {
    const char* name;
    void (*answer)(platform::headless::HeadlessMachine&);
    bool quits;
  };
  const Case cases[] = {
      {"click YES", [](auto& m) { m.Click(70, 15); }, true},
      {"click NO", [](auto& m) { m.Click(71, 17); }, false},
      {"type Y", [](auto& m) { m.Type("Y"); }, true},
      {"type an arrow", [](auto& m) { m.Press(platform::scan::kDown); }, false},
      {"type Esc", [](auto& m) { m.Type("\x1b"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun call(true);
    call.Choose("7");
    c.answer(call.machine());
    call.machine().Type("k");  // ends the notice
    const RunOutcome outcome = call.Run();
    if (c.quits) {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
      EXPECT_EQ(outcome.status, 0);
    } else {
      EXPECT_EQ(outcome.kind, RunOutcome::Kind::kInputExhausted);
      EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
    }
  }
}

// The notice from the Extra menu is drawn over the menu screen in the
// colours the menu bar left (the highlight ones after a digit).
TEST(NoticeScreen, LayoutOverTheMenuScreen) {
  ProgramRun call;
  call.machine().Type("e3");
  call.Run();
  const std::uint8_t normal = call.screen().At(1, 1).attr;
  const std::uint8_t highlight = Attr(15, normal & 0x0F);
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 5,
                                          .rows = R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║1.  This Space available           ║
{N:╓──────────────────────────────────────────────────────────────────────────────╖}
{N:║                                                                              ║}
{N:║                             About Paperwren                                  ║}
{N:║                                                                              ║}
{N:║  Paperwren crunches text documents and prints them. This menu is its front   ║}
{N:║  end: files, directories, the DOS shell, the printer and your settings.      ║}
{N:║                                                                              ║}
{N:║                          Paperwren, Version 4.0                              ║}
{N:║                          The Premium Document Cruncher                       ║}
{N:║                          for modern terminals                                ║}
{N:║                                                                              ║}
{N:║  The manual is one choice away: Help, Read manual.                           ║}
{N:║                                                                              ║}
{N:║  Your colours are kept in COLOR.DAT and your settings in PAPRWREN.CFG,       ║}
{N:║  both in the home directory that the PAPRWREN variable names.                ║}
{N:║                                                                              ║}
{N:║                          Press any key to continue....                       ║}
{N:╙──────────────────────────────────────────────────────────────────────────────╜}
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)",
                                          .keys = {{'N', highlight}},
                                          .default_attr = normal}));
}

// Any key ends the notice, extended keys too; a click does not.
TEST(NoticeScreen, EndsOnAKeyNotOnAClick) {
  {
    ProgramRun call(true);
    call.Choose("e3").machine().Click(40, 10).Click(5, 21);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(ShowsAt(call.screen(), 22, 28, "Press any key to continue...."));
  }
  for (const char* key : {"x", "<F1>", "<Left>"}) {
    SCOPED_TRACE(key);
    ProgramRun call(true);
    call.Choose("e3").machine().Click(40, 10);
    Keys(call.machine(), key);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
  }
}

TEST(CommandLineInfo, ShowsItsMessageUntilAKey) {
  ProgramRun call;
  call.machine().Type("h1");
  EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(ScreenShows(call.screen(), {.first_row = 15,
                                          .first_col = 10,
                                          .rows = R"(
╔══════════════════════════════════════════════════════════╗
║ Paperwren can crunch and print a file automatically.     ║
║ Just add a file specification to the command line.       ║
║           Click on OK or press any key.                  ║
╚══════════════════════════════════════════════════════════╝
)",
                                          .check_attributes = false}));

  ProgramRun after_key;
  after_key.machine().Type("h1 ");
  after_key.Run();
  EXPECT_TRUE(FileMenuOpenOnEntry1(after_key.screen()));
}

TEST(CommandLineInfo, OkBoxClosesItWithAMouse) {
  ProgramRun call(true);
  call.Choose("h1").machine().Click(71, 16);
  EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
}

// Without a mouse Printer entry 4 shows nothing until a key comes, then
// confirms it in the colours the menu bar left and waits for a second key.
TEST(OkDemo, WithoutAMouse) {
  struct Case {
    const char* keys;
    bool confirmed;
    bool back_at_menu;
  };
  for (const Case& c :
       {Case{"p4", false, false}, Case{"p4x", true, false}, Case{"p4<F1>y", true, true}}) {
    SCOPED_TRACE(c.keys);
    ProgramRun call;
    Keys(call.machine(), c.keys);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    const platform::Screen& screen = call.screen();
    if (c.back_at_menu) {
      EXPECT_TRUE(FileMenuOpenOnEntry1(screen));
    } else if (c.confirmed) {
      EXPECT_TRUE(ShowsAt(screen, 22, 55, "Button or key pressed"));
      EXPECT_EQ(screen.At(22, 55).attr, Attr(15, screen.At(1, 1).attr & 0x0F));
      EXPECT_TRUE(ShowsAt(screen, 16, 29, "Paperwren, Version 4.0"));  // no panel drawn
      EXPECT_EQ(screen.CharAt(15, 69), 0xBB);                          // and no box
    } else {
      EXPECT_EQ(screen.CharAt(22, 55), 0xB0);
      EXPECT_EQ(screen.CharAt(8, 5), '4');  // the Printer menu as the bar left it
      EXPECT_EQ(screen.At(8, 5).attr, Attr(15, screen.At(1, 1).attr & 0x0F));
    }
  }
}

TEST(OkDemo, WithAMouseTheBoxIsClicked) {
  ProgramRun call(true);
  call.Choose("p4").machine().Click(70, 17);
  EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_EQ(call.screen().CharAt(17, 71), 'O');  // the box
  EXPECT_TRUE(ShowsAt(call.screen(), 22, 55, "Button or key pressed"));
}

// The YES/NO demonstration writes the answer at row 22, column 40: the
// button clicked, or without a mouse the key typed.
TEST(YesNoDemo, WritesTheAnswer) {
  {
    ProgramRun call;
    call.machine().Type("p1q");
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_EQ(call.screen().CharAt(22, 40), 'q');
    EXPECT_EQ(call.screen().CharAt(15, 10), 0xC9);  // the panel
  }
  {
    ProgramRun call(true);
    call.Choose("p1").machine().Click(69, 17);
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_EQ(call.screen().CharAt(22, 40), 'N');
    EXPECT_EQ(call.screen().CharAt(17, 69), 0xCC);  // the box joins the panel
  }
  {
    ProgramRun call(true);
    call.Choose("p1").machine().Click(71, 15).Type("z");
    EXPECT_EQ(call.Run().kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(FileMenuOpenOnEntry1(call.screen()));
  }
}

// Start-up looks for its two settings files in the home directory by their
// exact names; only when one is missing does it read the directory for the
// names without regard to case, and then once for both.
TEST(StartUp, ReadsTheHomeDirectoryOnceAtMostForBothSettingsFiles) {
  struct Case {
    const char* config;  // the names the files have, empty when absent
    const char* colors;
    int reads;
  };
  const Case cases[] = {
      {"", "", 1},
      {"PAPRWREN.CFG", "COLOR.DAT", 0},
      {"paprwren.cfg", "color.dat", 1},
      {"PAPRWREN.CFG", "Color.Dat", 1},
      {"Paprwren.Cfg", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + " " + c.colors);
    TestMachine tm;
    Program program(tm.machine.platform());
    if (*c.config) WriteBytes(tm.dir.path() / c.config, "1\r\n2\r\n\r\n4\r\n5\r\n6\r\n");
    if (*c.colors) WriteBytes(tm.dir.path() / c.colors, " 14 \r\n 1 \r\n");
    const std::uint64_t reads_before = tm.machine.dos().directories().directory_reads();
    StartUp(program);
    EXPECT_EQ(tm.machine.dos().directories().directory_reads() - reads_before, c.reads);
    EXPECT_EQ(program.state.ConfigFailed, *c.config ? 0 : 1);
    EXPECT_EQ(program.state.ForeColor, *c.colors ? 14 : 7);
    // What start-up learnt ahead is not kept: a file made since is found.
    if (!*c.colors) {
      WriteBytes(tm.dir.path() / "color.dat", " 3 \r\n 1 \r\n");
      LoadColors(program);
      EXPECT_EQ(program.state.ForeColor, 3);
    }
  }
}

// Quitting goes back to the start directory, whatever the user changed.
TEST(QuitProgram, ReturnsToTheStartDirectory) {
  TestMachine tm;
  Program program(tm.machine.platform());
  const std::filesystem::path sub = tm.dir.path() / "SUB";
  std::filesystem::create_directory(sub);
  program.state.StartDir = DosPathOf(tm.dir.path());
  tm.machine.dos().ChangeDirectory(DosPathOf(sub));
  tm.machine.Type("k");
  const RunOutcome outcome =
      platform::headless::RunHeadless([&]() -> int { QuitProgram(program); });
  EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(tm.machine.dos().directories().CurrentHostDirectory(), tm.dir.path());
}

// A start directory that is gone is a failure nobody handles: the notice
// stays on the screen, which is not cleared.
TEST(QuitProgram, StartDirectoryGoneFailsAfterTheNotice) {
  TestMachine tm;
  Program program(tm.machine.platform());
  program.state.StartDir = DosPathOf(tm.dir.path() / "GONE");
  tm.machine.Type("k");
  try {
    QuitProgram(program);
    FAIL() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.Message(), "Path not found");
  }
  EXPECT_TRUE(ShowsAt(tm.machine.screen(), 22, 28, "Press any key to continue...."));
}

}  // namespace
}  // namespace pw::test
