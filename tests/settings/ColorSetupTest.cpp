// The colour selection screen and the colour file it writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/headless/ScreenDump.h"
#include "platform/runtime/Failure.h"
#include "settings/Settings.h"
#include "settings/SettingsMachine.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"
#include "ui/Mouse.h"

namespace pw {
namespace {

using platform::headless::RowText;
using platform::headless::RunHeadless;
using platform::headless::RunOutcome;
using settings_test::SettingsMachine;
using test::Attr;
using test::ReadBytes;
using test::ScreenShows;
using test::WriteBytes;

// Tests compare this as part of a full row, so it has to match to the character. Typed characters
// are echoed directly after the colon, as in "(0-15):3,4".
const std::string kForegroundPrompt = "Enter the number for the foreground color (0-15):";
const std::string kBackgroundPrompt = "Enter the number for the background color (0-7):";
const std::string kConfirmPrompt = "This is your choice. OK? (Y/N): ";
const std::string kSavePrompt = "Save this color set to disk (Y/N)? ";

// Queues all keys before the screen starts; "\r" ends a reply. kExited means that ColorSetup
// returned, kInputExhausted that a prompt was still waiting when the keys ran out. Tests use the
// second on purpose to freeze the screen at a chosen prompt and look at it. Tests of a failing
// save call ColorSetup directly instead.
RunOutcome::Kind RunColorSetup(SettingsMachine& m, std::string_view keys) {
  m.t.machine.Type(keys);
  return RunHeadless([&] {
           ColorSetup(m.program);
           return 0;
         })
      .kind;
}

// RowText gives a row at its full width with the blanks at its end, so an expected text is filled
// up to kCols before the two are compared.
std::string Padded(std::string text) {
  text.resize(platform::Screen::kCols, ' ');
  return text;
}

// The screen is waiting for the foreground number on a freshly drawn screen.
testing::AssertionResult AsksForTheForegroundAnew(platform::Screen& screen) {
  // The heading alone does not prove a fresh start, since it also stands above the later prompts.
  // The rows checked below it do.
  if (RowText(screen, 3).find("Screen Attribute Selection Choices") == std::string::npos)
    return testing::AssertionFailure() << "no heading on row 3";
  // The background prompt uses row 21 too, and refusals, the confirmation and the save question
  // use rows 22 and 23. Requiring exactly the bare foreground prompt on row 21 and blanks around
  // it rules out each of those, and any echoed reply left behind.
  for (int row = 20; row <= 25; ++row) {
    const std::string expected = Padded(row == 21 ? kForegroundPrompt : "");
    if (RowText(screen, row) != expected)
      return testing::AssertionFailure() << "row " << row << ": '" << RowText(screen, row) << "'";
  }
  return testing::AssertionSuccess();
}

TEST(ColorSetup, DrawsEverySampleInItsOwnColor) {
  SettingsMachine m;
  // Odd colours and some text from before show that the screen is cleared first, and in its own
  // colours rather than in those it finds set.
  m.screen().SetColors(2, 3);
  m.screen().Write("menu left-overs");
  // The replies are foreground 15, background 1, then an empty line for both the confirmation and
  // the save question. Empty neither goes back nor saves, so the run ends with the samples still
  // in view.
  ASSERT_EQ(RunColorSetup(m, "15\r1\r\r\r"), RunOutcome::Kind::kExited);
  EXPECT_TRUE(ScreenShows(m.screen(), {.first_row = 1,
                                       .rows = R"(
|
|
                      Screen Attribute Selection Choices                        |
|
|
                              Foreground Colors                                 |
|
{1:    [ 1 ] █████}{2:    [ 2 ] █████}{3:    [ 3 ] █████}{4:    [ 4 ] █████}{5:    [ 5 ] █████}     |
|
{6:    [ 6 ] █████}    [ 7 ] █████{8:    [ 8 ] █████}{9:    [ 9 ] █████}{a:    [10 ] █████}     |
|
{b:   [ 11 ] █████}{c:   [ 12 ] █████}{d:   [ 13 ] █████}{e:   [ 14 ] █████}{f:   [ 15 ] █████}     |
|
|
                              Background Colors                                 |
|
{1: [ 1 ]█████}{2: [ 2 ]█████}{3: [ 3 ]█████}{4: [ 4 ]█████}{5: [ 5 ]█████}{6: [ 6 ]█████} [ 7 ]█████   |
|
           NOTE:  Choose 0 for Black in background OR foreground.               |
|
Enter the number for the background color (0-7):1                               |
|
                       {W:Save this color set to disk (Y/N)?  }                     |
)",
                                       .keys = {{'1', Attr(1, 0)},
                                                {'2', Attr(2, 0)},
                                                {'3', Attr(3, 0)},
                                                {'4', Attr(4, 0)},
                                                {'5', Attr(5, 0)},
                                                {'6', Attr(6, 0)},
                                                {'8', Attr(8, 0)},
                                                {'9', Attr(9, 0)},
                                                {'a', Attr(10, 0)},
                                                {'b', Attr(11, 0)},
                                                {'c', Attr(12, 0)},
                                                {'d', Attr(13, 0)},
                                                {'e', Attr(14, 0)},
                                                {'f', Attr(15, 0)},
                                                {'W', Attr(15, 1)}}}));
  // A blank row could still hide wrong colours, so the attribute in the middle of the row is
  // looked at as well: 7 on 0, neither the 2 on 3 from before nor the chosen 15 on 1.
  for (int row : {1, 2, 4, 5, 7, 9, 11, 13, 14, 16, 18, 20, 22}) {
    EXPECT_EQ(RowText(m.screen(), row), Padded("")) << row;
    EXPECT_EQ(m.screen().At(row, 40).attr, Attr(7, 0)) << row;
  }
  EXPECT_EQ(m.program.state.ForeColor, 15);
  EXPECT_EQ(m.program.state.BackColor, 1);
  // The confirmed pair stays the drawing colours.
  EXPECT_EQ(m.screen().Foreground(), 15);
  EXPECT_EQ(m.screen().Background(), 1);
  EXPECT_FALSE(ReadBytes(m.Home() / "COLOR.DAT"));
}

TEST(ColorSetup, ConfirmsInTheNewColors) {
  // A background of 8-15 is taken as the colour it shows, that number minus 8.
  for (const char* pair : {"14\r4\r", "14\r12\r"}) {
    SettingsMachine m;
    // The "no" has no "\r" after it, so the run stops with the confirmation and the reply still in
    // sight, drawn in the chosen pair.
    EXPECT_EQ(RunColorSetup(m, std::string(pair) + "no"), RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(ScreenShows(m.screen(), {.first_row = 23,
                                         .rows = R"(
                       {W:This is your choice. OK? (Y/N): no}                       |
)",
                                         .keys = {{'W', Attr(14, 4)}}}));
    // The state holds the reduced number, 12 - 8 = 4, and holds it before the confirmation has
    // been answered.
    EXPECT_EQ(m.program.state.BackColor, 4) << pair;
  }
}

// Both numbers are read before the pair is judged: were 16 refused at once, the 1 after it would
// count as the foreground and row 21 would show the background prompt. Empty replies count as 0
// and 0, an equal pair. 12 and 12 are refused as typed, although 12 on 4 would differ; 4 and 12
// are refused because 12 shows as 4.
TEST(ColorSetup, AsksAgainForAnEqualPairOrOneItCannotDrawWith) {
  for (const char* replies :
       {"3\r3\r", "\r\r", "12\r12\r", "4\r12\r", "16\r1\r", "1\r16\r", "-1\r2\r", "7\r-8\r"}) {
    SettingsMachine m;
    EXPECT_EQ(RunColorSetup(m, replies), RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(AsksForTheForegroundAnew(m.screen())) << testing::PrintToString(replies);
  }
}

TEST(ColorSetup, RefusesAReplyThatIsNotOneNumber) {
  {
    SettingsMachine m;
    EXPECT_EQ(RunColorSetup(m, "3,4\r"), RunOutcome::Kind::kInputExhausted);
    // A refused reply stays where it was typed; the message and the repeated prompt go on the two
    // rows below it, without a redraw.
    EXPECT_EQ(RowText(m.screen(), 21), Padded(kForegroundPrompt + "3,4"));
    EXPECT_EQ(RowText(m.screen(), 22), Padded("Redo from start"));
    EXPECT_EQ(RowText(m.screen(), 23), Padded(kForegroundPrompt));
  }
  {
    // The equal pair that follows draws the whole screen again, which
    // clears the refusal.
    SettingsMachine m;
    // After "3,4" the prompt stands on row 23, where "three" is refused in turn, so there are
    // several rows of refusals for the redraw to clear.
    EXPECT_EQ(RunColorSetup(m, "3,4\rthree\r2\r2\r"), RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(AsksForTheForegroundAnew(m.screen()));
  }
}

TEST(ColorSetup, OnlyASingleNAtTheConfirmationGoesBack) {
  // Case and surrounding blanks do not matter, but "no" is not taken as N. Whatever is not a
  // single N, an empty reply included, accepts the pair.
  const std::pair<const char*, bool> cases[] = {{"n", true},   {"N", true},  {"  n ", true},
                                                {"no", false}, {"y", false}, {"", false},
                                                {"x", false}};
  for (const auto& [reply, back] : cases) {
    SettingsMachine m;
    // The keys run out on both paths, so the outcome is the same for each case and only the screen
    // tells which question was reached.
    EXPECT_EQ(RunColorSetup(m, "12\r2\r" + std::string(reply) + "\r"),
              RunOutcome::Kind::kInputExhausted);
    SCOPED_TRACE(reply);
    if (back) {
      EXPECT_TRUE(AsksForTheForegroundAnew(m.screen()));
    } else {
      // The save question takes the row of the confirmation. Comparing the whole row shows that
      // nothing of the earlier prompt or its reply is left.
      EXPECT_EQ(RowText(m.screen(), 23), Padded(std::string(23, ' ') + kSavePrompt));
    }
  }
}

TEST(ColorSetup, OnlyASingleYAtTheSaveQuestionWritesTheFile) {
  const std::pair<const char*, bool> cases[] = {
      {"y", true}, {"Y", true}, {"yes", false}, {"n", false}, {"", false}};
  for (const auto& [reply, saved] : cases) {
    SettingsMachine m;
    ASSERT_EQ(RunColorSetup(m, "15\r1\ry\r" + std::string(reply) + "\r"),
              RunOutcome::Kind::kExited);
    SCOPED_TRACE(reply);
    // The foreground comes first, each number on a line of its own with a blank on both sides and
    // ending in CR LF. Without a save there is no file at all, not an empty one.
    EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"),
              saved ? std::optional<std::string>(" 15 \r\n 1 \r\n") : std::nullopt);
    // Saved or not, the pair is used from now on.
    EXPECT_EQ(m.program.state.ForeColor, 15);
    EXPECT_EQ(m.program.state.BackColor, 1);
  }
}

TEST(ColorSetup, WritesTheFileWhereTheHomeDirectoryNames) {
  SettingsMachine m;
  std::filesystem::create_directories(m.Home() / "SUB");
  // The file already there is longer than the new contents, so a save that only wrote over its
  // beginning would leave a tail and fail the comparison.
  WriteBytes(m.DriveD() / "OTHER" / "COLOR.DAT",
             " 14 \r\n 1 \r\n and more than a colour file holds\r\n");
  struct Case {
    std::string home;
    std::filesystem::path file;
  };
  // HomeDir is put in front of the file name as it stands, with no separator added: "D:\OTHER"
  // gives OTHERCOLOR.DAT in the root of D, not a file inside OTHER.
  const Case cases[] = {
      {"D:\\OTHER\\", m.DriveD() / "OTHER" / "COLOR.DAT"},
      {"D:\\OTHER", m.DriveD() / "OTHERCOLOR.DAT"},
      // An empty HomeDir is the directory current at the moment of saving.
      {"", m.Home() / "SUB" / "COLOR.DAT"},
  };
  m.program.pc.dos.ChangeDirectory("SUB");
  for (const Case& c : cases) {
    m.program.state.HomeDir = c.home;
    ASSERT_EQ(RunColorSetup(m, "7\r0\r\ry\r"), RunOutcome::Kind::kExited);
    EXPECT_EQ(ReadBytes(c.file), " 7 \r\n 0 \r\n") << c.home;
  }
  // The first two saves went to drive D and the last to SUB, so the starting directory itself must
  // have received nothing.
  EXPECT_FALSE(ReadBytes(m.Home() / "COLOR.DAT"));
}

TEST(ColorSetup, AFailedSaveFailsAndLeavesTheOldFileWhole) {
  const std::string old_file = " 14 \r\n 1 \r\n";
  {
    SettingsMachine m;
    WriteBytes(m.Home() / "COLOR.DAT", old_file);
    // Set only after the old file is written. The new contents, " 15 \r\n 1 \r\n", come to 11
    // bytes, so they cannot be written whole under a limit of 4.
    settings_test::FileSizeLimit full_disk(4);
    m.t.machine.Type("15\r1\r\ry\r");
    EXPECT_THROW(ColorSetup(m.program), platform::Failure);
    EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"), old_file);
  }
  {
    // A HomeDir that runs through a file names no directory.
    SettingsMachine m;
    WriteBytes(m.Home() / "COLOR.DAT", old_file);
    // The file name is appended to this, giving COLOR.DAT\COLOR.DAT, a path through an ordinary
    // file.
    m.program.state.HomeDir = "COLOR.DAT\\";
    m.t.machine.Type("15\r1\r\ry\r");
    EXPECT_THROW(ColorSetup(m.program), platform::Failure);
    EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"), old_file);
  }
}

TEST(ColorSetup, SavesIntoAWritableFileInAReadOnlyHomeDirectory) {
  SettingsMachine m;
  WriteBytes(m.Home() / "COLOR.DAT", " 14 \r\n 1 \r\n");
  test::GiveToOrdinaryUser(m.Home());
  namespace fs = std::filesystem;
  // Without write permission on the directory no file can be created or renamed in it, so the save
  // has to write into the existing COLOR.DAT.
  fs::permissions(m.Home(), fs::perms::owner_read | fs::perms::owner_exec);
  // Run as an ordinary user because root is not held back by permission bits. The child's memory
  // is its own, so the result comes back as text and the rest is checked on disk.
  const std::string outcome = test::InChild(test::RunAs::kOrdinaryUser, [&] {
    return RunColorSetup(m, "15\r1\r\ry\r") == RunOutcome::Kind::kExited ? "saved" : "not saved";
  });
  fs::permissions(m.Home(), fs::perms::owner_all);
  EXPECT_EQ(outcome, "saved");
  EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"), " 15 \r\n 1 \r\n");
  // No temporary file may stay behind next to the saved one.
  EXPECT_EQ(test::NamesIn(m.Home()), std::vector<std::string>{"COLOR.DAT"});
}

// A home directory shared by all, such as /tmp: a COLOR.DAT link another
// user planted there is not written through, and the save fails plainly.
TEST(ColorSetup, RefusesALinkPlantedInASharedHomeDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a link of another user";
  namespace fs = std::filesystem;
  // The planter and the directory's owner differ on purpose: Linux can let a link in a sticky
  // shared directory be followed when both are the same user.
  constexpr uid_t kPlanter = 4242, kDirectoryOwner = 4343;
  SettingsMachine m;
  test::TempDir elsewhere;
  const fs::path victim = elsewhere.path() / "notes.txt";
  WriteBytes(victim, "the user's own notes\n");
  ASSERT_EQ(chown(m.Home().c_str(), kDirectoryOwner, kDirectoryOwner), 0);
  fs::permissions(m.Home(), fs::perms::all | fs::perms::sticky_bit);
  fs::create_symlink(victim, m.Home() / "COLOR.DAT");
  // lchown changes the link itself; chown would follow it and give away the victim file.
  ASSERT_EQ(lchown((m.Home() / "COLOR.DAT").c_str(), kPlanter, kPlanter), 0);
  m.t.machine.Type("15\r1\r\ry\r");
  EXPECT_EQ(test::FailureOf([&] { ColorSetup(m.program); }), "Path/File access error");
  EXPECT_EQ(ReadBytes(victim), "the user's own notes\n");
  // The link must also not have been replaced by a new file.
  EXPECT_TRUE(fs::is_symlink(m.Home() / "COLOR.DAT"));
  EXPECT_EQ(test::NamesIn(m.Home()), std::vector<std::string>{"COLOR.DAT"});
  fs::permissions(m.Home(), fs::perms::owner_all);
}

TEST(ColorSetup, ShowsThePointerForTheScreenOnlyWithAMouse) {
  for (const std::string found : {"YES", "NO"}) {
    SettingsMachine m({}, true);
    std::string reset;
    // The driver's answer goes into a local string, so the mouse is present and reset in both
    // rounds while MouseFound is set by hand. That shows the screen goes by MouseFound alone.
    MouseReset(m.program.pc, reset);
    ASSERT_EQ(reset, "YES");
    m.program.state.MouseFound = found;
    EXPECT_EQ(RunColorSetup(m, "15\r"), RunOutcome::Kind::kInputExhausted);
    EXPECT_EQ(m.screen().Pointer().has_value(), found == "YES") << found;
    // This run goes through to the end with 1 on 0 and two empty replies; on return the pointer
    // must be hidden again.
    EXPECT_EQ(RunColorSetup(m, "1\r\r\r\r"), RunOutcome::Kind::kExited);
    EXPECT_FALSE(m.screen().Pointer()) << found;
  }
}

// The driver moves a shown pointer on its own, also while a prompt waits
// for the typed line.
TEST(ColorSetup, PointerFollowsTheMouseAtItsPrompts) {
  SettingsMachine m({}, true);
  MouseReset(m.program.pc, m.program.state.MouseFound);
  // The movement is queued behind "15\r", so it arrives while the background prompt waits. Mouse
  // counts column and row from 0 and CellPosition holds row and column from 1: column 3, row 4
  // becomes {5, 4}.
  m.t.machine.Type("15\r").Mouse(3, 4, 0);
  EXPECT_EQ(RunColorSetup(m, ""), RunOutcome::Kind::kInputExhausted);
  EXPECT_EQ(m.screen().Pointer(), (platform::CellPosition{5, 4}));
}

}  // namespace
}  // namespace pw
