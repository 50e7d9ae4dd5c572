// The settings in the whole program: read at start-up, changed from the
// Setup menu.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "platform/headless/ScreenDump.h"
#include "settings/SettingsMachine.h"
#include "shell/RunProgram.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"

namespace pw {
namespace {

using platform::headless::DumpScreen;
using platform::headless::HeadlessMachine;
using platform::headless::RunHeadless;
using platform::headless::RunOutcome;
using settings_test::SettingsMachine;
using test::Attr;
using test::ReadBytes;
using test::WriteBytes;

// Runs everything from start-up on. A script that does not quit ends as kInputExhausted, and the
// last screen stays on the machine for the test to look at.
RunOutcome RunWhole(HeadlessMachine& machine) {
  return RunHeadless([&] { return RunProgram(machine.platform()); });
}

// The menu screen is up, its title panel framed in these colours.
testing::AssertionResult MenuShownIn(platform::Screen& screen, int fore, int back) {
  // The text is looked for first, so a failure tells a missing menu from a menu in the wrong
  // colours; both messages carry the full dump.
  const std::string dump = DumpScreen(screen);
  if (dump.find("Paperwren, Version 4.0") == std::string::npos)
    return testing::AssertionFailure() << "no menu screen:\n" << dump;
  // 0xBA is the double vertical line of the PC character set. One cell of the frame, at row 16 and
  // column 10, stands for the whole panel.
  if (screen.CharAt(16, 10) != 0xBA || screen.At(16, 10).attr != Attr(fore, back))
    return testing::AssertionFailure() << "panel not in " << fore << " on " << back << ":\n"
                                       << dump;
  return testing::AssertionSuccess();
}

// The disk is full for the program's own files only: the children it starts
// (the start-up listing among them) write without the limit.
class ChildrenBeyondTheLimit : public platform::ChildRunner {
 public:
  // Only a reference is kept, so the wrapped runner must outlive this object.
  explicit ChildrenBeyondTheLimit(platform::ChildRunner& children) : children_(children) {}
  int Run(const platform::ChildSpec& child) override {
    // A child process inherits the limits of its parent, so the soft limit is raised to the hard
    // one just for the call. The limit in force is read on each call, so this works whatever limit
    // the test has set.
    rlimit limited{};
    getrlimit(RLIMIT_FSIZE, &limited);
    rlimit lifted = limited;
    lifted.rlim_cur = lifted.rlim_max;
    setrlimit(RLIMIT_FSIZE, &lifted);
    const int status = children_.Run(child);
    setrlimit(RLIMIT_FSIZE, &limited);
    return status;
  }

 private:
  platform::ChildRunner& children_;
};

// Looks only for fixed pieces of the report, so neither the address nor the text before the module
// name is pinned down.
bool ShowsFatalReport(platform::Screen& screen) {
  const std::string dump = DumpScreen(screen);
  return dump.find(" in module RERODIZO at address ") != std::string::npos &&
         dump.find("Hit any key to return to system") != std::string::npos;
}

TEST(SettingsInTheProgram, WithoutAnySettingTheMenuOpensIn7On0) {
  SettingsMachine m;
  // Nothing is typed, so the run ends at the first wait for input, which has to be the menu.
  EXPECT_EQ(RunWhole(m.t.machine).kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(MenuShownIn(m.screen(), 7, 0));
}

TEST(SettingsInTheProgram, ASettingTooLargeFor16BitsDoesNotStopStartUp) {
  // Both numbers lie beyond 32767. The colour file shows that start-up goes on to its later steps:
  // the menu must come up in 14 on 1.
  SettingsMachine m({{"PWLINE", "99999"}, {"PWLENGTH", "1e9"}});
  WriteBytes(m.Home() / "COLOR.DAT", " 14 \r\n 1 \r\n");
  EXPECT_EQ(RunWhole(m.t.machine).kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(MenuShownIn(m.screen(), 14, 1));
}

TEST(SettingsInTheProgram, OddSettingsFilesAndBackgrounds8To15) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    int fore, back;
  };
  // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would hang
  // start-up; the defaults 7 on 0 are expected instead. In the other case background 12 shows as
  // 12 - 8 = 4.
  const Case cases[] = {
      {"FIFOs",
       [](const auto& home) {
         ASSERT_EQ(mkfifo((home / "COLOR.DAT").c_str(), 0666), 0);
         ASSERT_EQ(mkfifo((home / "PAPRWREN.CFG").c_str(), 0666), 0);
       },
       7, 0},
      {"14 and 12", [](const auto& home) { WriteBytes(home / "COLOR.DAT", "14\r\n12\r\n"); }, 14,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m;
    c.make(m.Home());
    EXPECT_EQ(RunWhole(m.t.machine).kind, RunOutcome::Kind::kInputExhausted);
    EXPECT_TRUE(MenuShownIn(m.screen(), c.fore, c.back));
  }
}

TEST(SettingsInTheProgram, SavedColorsOpenTheNextStart) {
  SettingsMachine m;
  // From the menu, s4 leads to the colour setting, where 15 and 1 are entered. The new colours
  // must show at once as well as reach the file.
  m.t.machine.Type("s4").Type("15\r1\r\ry\r");
  EXPECT_EQ(RunWhole(m.t.machine).kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"), " 15 \r\n 1 \r\n");
  EXPECT_TRUE(MenuShownIn(m.screen(), 15, 1));

  // A second machine starts in the first one's directories with nothing else carried over, so 15
  // on 1 can only come from the saved file.
  platform::headless::HeadlessConfig again;
  again.environment = settings_test::SettingsEnvironment(m.DriveD(), {});
  again.start_dir = m.Home();
  HeadlessMachine next(again);
  EXPECT_EQ(RunWhole(next).kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(MenuShownIn(next.screen(), 15, 1));
}

TEST(SettingsInTheProgram, TheConfigurationFileNamesTheHomeOfColorsAndConfiguration) {
  SettingsMachine m;
  WriteBytes(m.Home() / "PAPRWREN.CFG", "0\r\n0\r\nD:\\OTHER\\\r\n\r\n\r\n\r\n");
  WriteBytes(m.Home() / "COLOR.DAT", " 2 \r\n 3 \r\n");
  WriteBytes(m.DriveD() / "OTHER" / "COLOR.DAT", " 11 \r\n 4 \r\n");
  WriteBytes(m.DriveD() / "OTHER" / "PAPRWREN.CFG", "9\r\n");
  m.t.machine.Type("s7y");
  EXPECT_EQ(RunWhole(m.t.machine).kind, RunOutcome::Kind::kInputExhausted);
  EXPECT_TRUE(MenuShownIn(m.screen(), 11, 4));
  EXPECT_FALSE(ReadBytes(m.DriveD() / "OTHER" / "PAPRWREN.CFG"));
  EXPECT_TRUE(ReadBytes(m.Home() / "PAPRWREN.CFG"));
}

TEST(SettingsInTheProgram, AfterDeletingTheConfigurationAFailedSaveIsFatal) {
  // With and without a file to delete: either way no trap stays armed, and
  // the save that fails on a full disk ends in the fatal report with the
  // old colour file whole.
  for (const bool with_file : {true, false}) {
    SCOPED_TRACE(with_file ? "file deleted" : "no file");
    SettingsMachine m;
    const std::string old_colors = " 14 \r\n 1 \r\n";
    WriteBytes(m.Home() / "COLOR.DAT", old_colors);
    if (with_file) WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n2\r\n");
    // Without a file the deletion ends in a report that waits for a key; the extra x dismisses it
    // so that s4 reaches the menu.
    m.t.machine.Type(with_file ? "s7y" : "s7yx");
    // The final q answers the fatal report, which waits for any key before the program ends.
    m.t.machine.Type("s4").Type("15\r1\r\ry\r").Type("q");
    platform::Platform& machine = m.t.machine.platform();
    ChildrenBeyondTheLimit children(machine.children);
    // The same devices as the machine's own, with only the child runner replaced.
    platform::Platform pc{machine.screen,  machine.keyboard, machine.sound,       machine.dos,
                          machine.printer, children,         machine.mouse_driver};
    // Four bytes are too few for the new colours, since " 15 \r\n 1 \r\n" takes 11. The limit is
    // set after the files above are written, as they are longer than 4 bytes too.
    settings_test::FileSizeLimit full_disk(4);
    const RunOutcome outcome = RunHeadless([&] { return RunProgram(pc); });
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::kExited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(ShowsFatalReport(m.screen())) << DumpScreen(m.screen());
    // The failed save must not have cut the old file short: all its bytes are compared, not just
    // its presence.
    EXPECT_EQ(ReadBytes(m.Home() / "COLOR.DAT"), old_colors);
    EXPECT_FALSE(ReadBytes(m.Home() / "PAPRWREN.CFG"));
  }
}

}  // namespace
}  // namespace pw
