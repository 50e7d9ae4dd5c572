// The File menu's directory commands: the listing, the file mask and the
// change of directory.

#include <gtest/gtest.h>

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
using platform::headless::RunHeadless;
using platform::headless::RunOutcome;
using test::Trimmed;

// The listing names the directory by its full name; the answer as typed
// (here a relative "ABC") is the File menu's alone.
TEST(ListDirectory, CommandLineJoinsDirectoryAndMask) {
  struct Case {
    std::string full_name, file_mask, command;
  };
  // One backslash stands between directory and mask: "C:\" already ends in it and gets no other,
  // "C:\ABC" does. Where quotes are needed they go round the whole path but not round /w/p, and a
  // quote inside the name is doubled.
  const Case cases[] = {
      {"C:\\", "*.*", "dir C:\\*.*/w/p"},
      {"C:\\ABC", "*.*", "dir C:\\ABC\\*.*/w/p"},
      {"C:\\WORK", "*.TXT", "dir C:\\WORK\\*.TXT/w/p"},
      {"d:\\data", "*.txt", "dir d:\\data\\*.txt/w/p"},
      // What the interpreter would split at or redirect is quoted.
      {"C:\\A>B", "*.*", "dir \"C:\\A>B\\*.*\"/w/p"},
      {"C:\\", "x|y <z", "dir \"C:\\x|y <z\"/w/p"},
      {"C:\\SAY \"HI\"", "*.*", "dir \"C:\\SAY \"\"HI\"\"\\*.*\"/w/p"},
  };
  for (const Case& c : cases) {
    test::TestMachine t;
    // The children are only recorded, so no listing is run and nothing is printed by one. That is
    // why "Press Any Key" stands on the screen's first row below.
    test::RecordingChildren children;
    platform::Platform pc = test::WithChildren(t.machine.platform(), children);
    Program program(pc);
    // CurrentDir differs from the full name on purpose: a command built from it would contain
    // "ABC" alone and fail the comparison of the arguments.
    program.state.CurrentDir = "ABC";
    program.state.CurrentFullName = c.full_name;
    program.state.FileMask = c.file_mask;
    program.state.ForeColor = 14;
    program.state.BackColor = 1;
    t.machine.Type("x");
    ListDirectory(program);
    ASSERT_EQ(children.started.size(), 1u);
    EXPECT_EQ(children.started.front().args, (std::vector<std::string>{"/C", c.command}));
    EXPECT_TRUE(test::ScreenShows(
        t.machine.screen(), {.rows = "Press Any Key . . .   ", .default_attr = test::Attr(14, 1)}));
    // The x answers "Press Any Key". A script used up shows that the command did wait for that
    // key, and the two values after it are what opens the File menu on its first entry again.
    EXPECT_TRUE(t.machine.ScriptUsedUp());
    EXPECT_EQ(program.state.MenuStart, 0);
    EXPECT_EQ(program.state.EntryStart, 1);
  }
}

TEST(ListDirectory, ShowsTheWideListingThenWaitsForAKey) {
  test::TestMachine t;
  test::WriteBytes(t.dir.path() / "a.txt", "abc");
  fs::create_directory(t.dir.path() / "Sub");
  Program program(t.machine.platform());
  FindStartDir(program);
  program.state.FileMask = "*.*";
  t.machine.Type("x");
  ListDirectory(program);

  const platform::Screen& screen = t.machine.screen();
  EXPECT_EQ(Trimmed(RowText(screen, 3)), " Directory of " + program.state.StartDir);
  // The wide listing gives each name 16 columns, with directories in brackets. The count below it
  // covers files only: one file with the three bytes of "abc", though four entries are shown.
  EXPECT_EQ(Trimmed(RowText(screen, 5)), "[.]             [..]            a.txt           [Sub]");
  EXPECT_TRUE(RowText(screen, 6).starts_with("        1 file(s)              3 bytes"));
  EXPECT_TRUE(Trimmed(RowText(screen, 7)).ends_with(" bytes free"));
  EXPECT_EQ(Trimmed(RowText(screen, 8)), "Press Any Key . . .");
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

TEST(ListDirectory, LongListingIsPagedAndAnsweredByTheChildsInput) {
  test::TestMachine t;
  // The names run from f1000 to f1149. At five to a row they fill 30 rows, more than the screen's
  // 25, so the listing has to pause. The mask "F1*" finds them although they are written in small
  // letters.
  for (int i = 0; i < 150; ++i)
    test::WriteBytes(t.dir.path() / ("f" + std::to_string(1000 + i)), "");
  Program program(t.machine.platform());
  FindStartDir(program);
  program.state.FileMask = "F1*";
  // Two separate inputs: the space goes to the child, which waits at its own "Press any key to
  // continue", and the x to the program's "Press Any Key" after the child has ended.
  t.machine.ChildInput(" ").Type("x");
  ListDirectory(program);

  const std::string shown = platform::headless::DumpScreen(t.machine.screen());
  EXPECT_NE(shown.find("Press any key to continue . . ."), std::string::npos) << shown;
  const platform::Screen& screen = t.machine.screen();
  EXPECT_TRUE(RowText(screen, 23).starts_with("      150 file(s)")) << shown;
  EXPECT_EQ(Trimmed(RowText(screen, 25)), "Press Any Key . . .");
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

// A row inside the message panel, its frame included.
std::string PanelLine(const std::string& text) {
  // The inside of the panel is 58 columns wide and the frame is added outside it. The text must be
  // no longer than 58, as the subtraction is unsigned and would wrap, and it must be plain ASCII,
  // because size() counts bytes and not columns.
  return "║" + text + std::string(58 - text.size(), ' ') + "║";
}

TEST(SelectFileMask, TakesTheMaskAsTypedInThePanel) {
  for (const std::string typed : {"*.txt", ""}) {
    test::TestMachine t;
    Program program(t.machine.platform());
    program.state.ForeColor = 15;
    program.state.BackColor = 1;
    // An old value is set first, so the empty answer can be seen to replace it. The *.* that the
    // panel promises is not filled in here: MaskInput stays empty.
    program.state.MaskInput = "old";
    t.machine.Type(typed + "\r");
    SelectFileMask(program);
    EXPECT_EQ(program.state.MaskInput, typed);
    EXPECT_EQ(program.state.MenuStart, 0);
    EXPECT_EQ(program.state.EntryStart, 1);
    EXPECT_TRUE(test::ScreenShows(t.machine.screen(),
                                  {.first_row = 16,
                                   .first_col = 10,
                                   .rows = PanelLine(" Enter new file mask: " + typed) + "\n" +
                                           PanelLine(" Press <Enter> for *.* default.") + "\n" +
                                           PanelLine(" Use normal DOS wildcards (? and *)..."),
                                   .default_attr = test::Attr(15, 1)}));
  }
}

std::string PanelRow(const platform::Screen& screen, int row) {
  // The frame stands in columns 10 and 69 and the text begins after one blank, so columns 12-68
  // hold the words without frame or indent.
  return Trimmed(RowText(screen, row, 12, 68));
}

TEST(ChangeDirectory, RefusedDirectoryBeepsOnceAndSaysSoOnRow17) {
  // Three kinds of refusal: a name that does not exist, a backslash alone and a name that belongs
  // to a file.
  for (const std::string typed : {"NoSuchDir", "\\", "file.txt"}) {
    test::TestMachine t;
    test::WriteBytes(t.dir.path() / "file.txt", "");
    Program program(t.machine.platform());
    t.machine.Type(typed + "\r");  // and no key for the message: the run stops there
    // ChangeDirectory waits for a key after the message and the script has none left. RunHeadless
    // turns that into the outcome kInputExhausted, with the screen still as it was while waiting.
    const RunOutcome outcome = RunHeadless([&] {
      ChangeDirectory(program);
      return 0;
    });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kInputExhausted) << typed;
    // This must be an ASSERT, since front() on an empty list of tones would be undefined.
    ASSERT_EQ(t.machine.tones().size(), 1u) << typed;
    EXPECT_EQ(t.machine.tones().front().frequency, 1000);
    EXPECT_EQ(PanelRow(t.machine.screen(), 17), "Invalid directory....press a key") << typed;
  }
}

TEST(ChangeDirectory, AsksAgainAfterTheMessageAndAnEmptyAnswerGoesBackToStartDir) {
  test::TestMachine t;
  fs::create_directory(t.dir.path() / "Sub");
  Program program(t.machine.platform());
  FindStartDir(program);
  // DOS and the program's state are both put in Sub, as an earlier answer would leave them, so the
  // test can tell which of the two the empty answer changes.
  t.machine.dos().ChangeDirectory("Sub");  // an earlier change stays in force
  program.state.CurrentDir = "Sub";
  program.state.CurrentFullName = program.state.StartDir + "\\Sub";
  program.state.MenuStart = 3;
  program.state.EntryStart = 5;
  // A wrong name, the key that dismisses the message, then Enter alone. Only the wrong name beeps,
  // hence the single tone below.
  t.machine.Type("NoSuchDir\r").Type("x").Type("\r");
  ChangeDirectory(program);

  EXPECT_EQ(program.state.CurrentDir, program.state.StartDir);
  EXPECT_EQ(program.state.CurrentFullName, program.state.StartDir);
  EXPECT_EQ(t.machine.tones().size(), 1u);
  // The empty answer resets the two names in the state but does not change the DOS directory,
  // which is still Sub. It also leaves MenuStart and EntryStart at 3 and 5, where a directory that
  // is accepted sets them to 0 and 1.
  EXPECT_EQ(t.machine.dos().directories().CurrentHostDirectory(), t.dir.path() / "Sub");
  EXPECT_EQ(program.state.MenuStart, 3);
  EXPECT_EQ(program.state.EntryStart, 5);
  // The panel drawn anew: the message gone, the question asked again.
  EXPECT_EQ(PanelRow(t.machine.screen(), 16), "Enter new directory:");
  EXPECT_EQ(PanelRow(t.machine.screen(), 17), "");
  EXPECT_EQ(PanelRow(t.machine.screen(), 18), "Include drive information if needed...");
  EXPECT_TRUE(t.machine.ScriptUsedUp());
}

TEST(ChangeDirectory, AnswersChangeTheDirectoryOfTheDriveTheyName) {
  struct Case {
    std::string typed, current_dir, full_name;
    char drive;
    std::string drive_dir;
  };
  // CurrentDir keeps the answer as typed, less a closing backslash unless it is a root's. The full
  // name adds drive and path and takes the letters' case from the disk: "sub" from C:\START gives
  // C:\START\Sub, and "d:" alone gives D:\.
  const Case cases[] = {
      {"D:\\DATA\\", "D:\\DATA", "D:\\DATA", 'D', "\\DATA"},
      {"d:\\data", "d:\\data", "D:\\DATA", 'D', "\\DATA"},
      {"C:\\", "C:\\", "C:\\", 'C', "\\"},
      {"Sub\\", "Sub", "C:\\START\\Sub", 'C', "\\START\\Sub"},
      {"sub", "sub", "C:\\START\\Sub", 'C', "\\START\\Sub"},
      {"..", "..", "C:\\", 'C', "\\"},
      {"d:", "d:", "D:\\", 'D', "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::TempDir root;
    // Each drive is a directory of its own under root, so a path that strayed to the other drive
    // would not be found there.
    fs::create_directories(root.path() / "c" / "START" / "Sub");
    fs::create_directories(root.path() / "d" / "DATA");
    platform::headless::HeadlessConfig config;
    config.environment = test::DrivesEnvironment(root.path() / "c");
    config.environment.Set("PWDRIVE_D", (root.path() / "d").string());
    config.start_dir = root.path() / "c" / "START";
    platform::headless::HeadlessMachine machine(config);
    Program program(machine.platform());
    program.state.StartDir = "C:\\START";
    machine.Type(c.typed + "\r");
    ChangeDirectory(program);

    EXPECT_EQ(program.state.CurrentDir, c.current_dir);
    EXPECT_EQ(program.state.CurrentFullName, c.full_name);
    const platform::DosDirectories& directories = machine.dos().directories();
    EXPECT_EQ(directories.CurrentDirectory(c.drive), c.drive_dir);
    // DOS keeps a current directory for each drive. Naming D: changes the one of D: and leaves C:
    // as the current drive, so a later relative answer still counts from C:.
    EXPECT_EQ(directories.CurrentDrive(), 'C');
    EXPECT_TRUE(machine.tones().empty());
    EXPECT_EQ(program.state.MenuStart, 0);
    EXPECT_EQ(program.state.EntryStart, 1);
  }
}

}  // namespace
}  // namespace pw
