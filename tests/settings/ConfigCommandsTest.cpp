// The save-configuration and delete-configuration commands.

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/ScreenDump.h"
#include "settings/Settings.h"
#include "settings/SettingsMachine.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"
#include "ui/Mouse.h"

namespace pw {
namespace {

using platform::headless::HeadlessMachine;
using platform::headless::RowText;
using platform::headless::RunHeadless;
using platform::headless::RunOutcome;
using settings_test::SettingsMachine;
using test::ReadBytes;
using test::WriteBytes;

using Script = std::function<void(HeadlessMachine&)>;

// The returned closure owns its copy of the keys, so a Case can hold it after the argument is
// gone. Nothing is typed until the test runs the script against its own machine.
Script Keys(std::string keys) {
  return [keys](HeadlessMachine& machine) { machine.Type(keys); };
}

RunOutcome::Kind RunCommand(SettingsMachine& m, void (*command)(Program&)) {
  // Both fields start at values the tests never expect, so the 0 and 1 checked afterwards can only
  // have been written by the command itself.
  m.program.state.MenuStart = 3;
  m.program.state.EntryStart = 5;
  // The command returns nothing, so the lambda supplies the 0 that RunHeadless needs as a status.
  // A command that returns gives kExited; one still waiting when the script runs dry gives
  // kInputExhausted.
  return RunHeadless([&] {
           command(m.program);
           return 0;
         })
      .kind;
}

// A machine whose mouse driver answered at start-up.
void WithMouse(SettingsMachine& m) {
  // The commands are called directly, without the program's start-up, so the driver has to be
  // asked here before a click can count.
  MouseReset(m.program.pc, m.program.state.MouseFound);
  ASSERT_EQ(m.program.state.MouseFound, "YES");
}

// The panel's inner text of a row, columns 12-68.
std::string PanelLine(SettingsMachine& m, int row) {
  std::string text = RowText(m.screen(), row, 12, 68);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased. That is why a cleared row compares equal to an empty string.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Each case runs on a fresh machine with its input queued before the command starts. The command
// must end by itself, use exactly that input and leave the directory as it was.
TEST(SaveConfig, ShowsWhatASaveWouldDoAndWritesNothing) {
  const std::string kPressLine = "Press or click on Y to save....any other to exit";
  // The message is 24 characters long and is written over the start of the prompt without clearing
  // the rest. The row therefore ends up as "File would be saved hereave....any other to exit".
  const std::string kSavedLine = "File would be saved here" + kPressLine.substr(24);
  struct Case {
    const char* name;
    bool mouse;
    Script script;
    std::string row18;
  };
  // The two clicks differ only in their second coordinate: 15 hits YES and 17 hits NO. The arrow
  // is a key without a character and must count as any other key.
  const Case cases[] = {
      {"y", false, Keys("y"), kSavedLine},
      {"Y", false, Keys("Y"), kSavedLine},
      {"n", false, Keys("n"), kPressLine},
      {"Esc", false, Keys("\x1b"), kPressLine},
      {"arrow", false, [](HeadlessMachine& h) { h.Press(platform::scan::kDown); }, kPressLine},
      {"click YES", true, [](HeadlessMachine& h) { h.Mouse(70, 15, 1); }, kSavedLine},
      {"click NO", true, [](HeadlessMachine& h) { h.Mouse(70, 17, 1); }, kPressLine},
      {"y with a mouse", true, Keys("y"), kSavedLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m({}, c.mouse);
    if (c.mouse) WithMouse(m);
    // A file is already there, so overwriting it would show in the byte comparison below, and a
    // file written under another name would show in the entry count.
    WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n2\r\n");
    c.script(m.t.machine);
    ASSERT_EQ(RunCommand(m, SaveConfig), RunOutcome::Kind::kExited);
    EXPECT_TRUE(m.t.machine.ScriptUsedUp());
    EXPECT_EQ(PanelLine(m, 16), "This saves a special configuration. You should test");
    EXPECT_EQ(PanelLine(m, 17), "your figures thoroughly before saving.");
    EXPECT_EQ(PanelLine(m, 18), c.row18);
    EXPECT_EQ(m.program.state.MenuStart, 0);
    EXPECT_EQ(m.program.state.EntryStart, 1);
    EXPECT_FALSE(m.screen().Pointer());
    EXPECT_EQ(ReadBytes(m.Home() / "PAPRWREN.CFG"), "1\r\n2\r\n");
    // The default-constructed iterator is the end of the directory, so the distance is the number
    // of entries: just the file written above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m.Home()), {}), 1);
  }
}

// Runs the same kinds of answer as the save test, but here YES has a real effect, so each case
// also states whether the file must be gone.
TEST(DeleteConfig, DeletesOnlyOnYes) {
  struct Case {
    const char* name;
    bool mouse;
    Script script;
    bool deleted;
  };
  const Case cases[] = {
      {"y", false, Keys("y"), true},
      {"Y", false, Keys("Y"), true},
      {"n", false, Keys("n"), false},
      {"Esc", false, Keys("\x1b"), false},
      {"arrow", false, [](HeadlessMachine& h) { h.Press(platform::scan::kLeft); }, false},
      {"click YES", true, [](HeadlessMachine& h) { h.Mouse(71, 15, 1); }, true},
      {"click NO", true, [](HeadlessMachine& h) { h.Mouse(71, 17, 1); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m({}, c.mouse);
    if (c.mouse) WithMouse(m);
    WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n2\r\n");
    c.script(m.t.machine);
    ASSERT_EQ(RunCommand(m, DeleteConfig), RunOutcome::Kind::kExited);
    EXPECT_TRUE(m.t.machine.ScriptUsedUp());
    // Columns 12 to 43 are 32 cells, the exact length of the question with its trailing blank.
    // PanelLine would trim that blank and also take in whatever follows the question.
    EXPECT_EQ(RowText(m.screen(), 16, 12, 43), "Delete old configuration (Y/N)? ");
    EXPECT_EQ(PanelLine(m, 18), "Press or click Y to delete -- any other aborts");
    // ReadBytes gives an empty optional for a file that is gone, so has_value serves as the test
    // for existence.
    EXPECT_EQ(ReadBytes(m.Home() / "PAPRWREN.CFG").has_value(), !c.deleted);
    EXPECT_EQ(m.program.state.MenuStart, 0);
    EXPECT_EQ(m.program.state.EntryStart, 1);
    EXPECT_FALSE(m.screen().Pointer());
  }
}

// With no PAPRWREN variable, LoadConfig reads the file on C:, whose third line moves HomeDir to
// D:\OTHER\. The load then fails for want of a fourth field, but the new HomeDir stays, and the
// deletion must follow it.
TEST(DeleteConfig, DeletesTheFileOfTheHomeDirectoryOfNow) {
  SettingsMachine m;
  WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n2\r\nD:\\OTHER\\\r\n");
  WriteBytes(m.DriveD() / "OTHER" / "PAPRWREN.CFG", "3\r\n4\r\n");
  LoadEnvironment(m.program);
  LoadConfig(m.program);
  m.t.machine.Type("y");
  ASSERT_EQ(RunCommand(m, DeleteConfig), RunOutcome::Kind::kExited);
  EXPECT_FALSE(ReadBytes(m.DriveD() / "OTHER" / "PAPRWREN.CFG"));
  EXPECT_TRUE(ReadBytes(m.Home() / "PAPRWREN.CFG"));
}

TEST(DeleteConfig, AFailedDeletionIsReportedAndWaitsForAKeyOrOk) {
  struct Case {
    const char* name;
    std::string home;
    bool mouse;
    Script script;
  };
  // Each key script has two keys: the first says yes and the second dismisses the report. The
  // mouse scripts release the button in between, so that the next press is a new click.
  const Case cases[] = {
      {"no file", "", false, Keys("yx")},
      {"no such directory", "C:\\NO\\SUCH\\", false, Keys("Y\r")},
      {"file as directory", "PAPRWREN.CFG\\", false, Keys("y ")},
      {"click YES then OK", "", true,
       [](HeadlessMachine& h) { h.Mouse(70, 15, 1).Mouse(70, 15, 0).Mouse(72, 17, 1); }},
      {"click YES then a key", "", true,
       [](HeadlessMachine& h) { h.Mouse(70, 15, 1).Mouse(70, 15, 0).Type("q"); }},
      // The click on YES is still held as the report opens: OK is under it.
      {"YES held into the report, then OK", "", true,
       [](HeadlessMachine& h) {
         // Press on YES, the same press still held, release, then a fresh press on OK. If the held
         // button dismissed the report, the last two events would stay unread and ScriptUsedUp
         // would fail.
         h.Mouse(70, 15, 1).Mouse(70, 15, 1).Mouse(70, 15, 0).Mouse(71, 16, 1);
       }},
      {"YES held into the report, then a key", "", true,
       [](HeadlessMachine& h) { h.Mouse(70, 15, 1).Mouse(70, 15, 1).Mouse(70, 15, 0).Type("q"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m({}, c.mouse);
    if (c.mouse) WithMouse(m);
    // An empty home fails because no file exists at all. In the other cases the file does exist,
    // but HomeDir leads to a missing directory or treats the file itself as a directory.
    if (!c.home.empty()) WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n");
    m.program.state.HomeDir = c.home;
    c.script(m.t.machine);
    ASSERT_EQ(RunCommand(m, DeleteConfig), RunOutcome::Kind::kExited);
    EXPECT_TRUE(m.t.machine.ScriptUsedUp());
    // The panel drawn again: the question is gone.
    EXPECT_EQ(PanelLine(m, 16), "No configuration file found....");
    EXPECT_EQ(PanelLine(m, 17), "Click OK or press a key to continue");
    EXPECT_EQ(PanelLine(m, 18), "");
    EXPECT_EQ(m.program.state.MenuStart, 0);
    EXPECT_EQ(m.program.state.EntryStart, 1);
    EXPECT_FALSE(m.screen().Pointer());
  }
}

// The script has no key left for the report, so the run ends in the wait with the report still on
// the screen.
TEST(DeleteConfig, TheReportStaysUntilAKeyComes) {
  SettingsMachine m;
  m.t.machine.Type("y");
  EXPECT_EQ(RunCommand(m, DeleteConfig), RunOutcome::Kind::kInputExhausted);
  EXPECT_EQ(PanelLine(m, 16), "No configuration file found....");
}

}  // namespace
}  // namespace pw
