// Reading the settings at start-up: the environment, the configuration file
// and the colour file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "platform/doskernel/TextFiles.h"
#include "settings/Settings.h"
#include "settings/SettingsMachine.h"
#include "support/Files.h"
#include "support/ScreenExpect.h"

namespace pw {
namespace {

using settings_test::SettingsMachine;
using test::Attr;
using test::ReadBytes;
using test::WriteBytes;

// LoadEnvironment reads only the variables handed to the machine when it is built, so every row
// gets a machine of its own and no setting carries over from the row before.
TEST(LoadEnvironment, TakesTheSettingsAndTheHomeDirectory) {
  struct Case {
    settings_test::Variables variables;
    // Halves and fractions round to the nearest whole number, ties to the even one: a length of 7
    // gives 3.5 and so 4, 5 gives 2.5 and so 2, and a line of 12.5 becomes 12 but 13.5 becomes 14.
    // The half drops the sign, so -9 is kept as the length while its half is 4.
    std::int16_t line, length, half;
    // A backslash is added when the variable's value lacks one, while an empty value stays empty
    // and so still means the current directory.
    std::string home;
  };
  // Only the leading number of a value counts: "  66 lines" is 66, and "wide" has none and gives
  // 0.
  const Case cases[] = {
      {{}, 0, 0, 0, ""},
      {{{"PAPRWREN", "C:\\TOOLS"}}, 0, 0, 0, "C:\\TOOLS\\"},
      {{{"PAPRWREN", "C:\\TOOLS\\"}}, 0, 0, 0, "C:\\TOOLS\\"},
      {{{"PAPRWREN", ""}, {"PWLINE", ""}, {"PWLENGTH", ""}}, 0, 0, 0, ""},
      {{{"PWLENGTH", "7"}}, 0, 7, 4, ""},
      {{{"PWLENGTH", "5"}}, 0, 5, 2, ""},
      {{{"PWLENGTH", "-9"}}, 0, -9, 4, ""},
      {{{"PWLINE", "12.5"}}, 12, 0, 0, ""},
      {{{"PWLINE", "13.5"}}, 14, 0, 0, ""},
      {{{"PWLINE", "  66 lines"}, {"PWLENGTH", "wide"}}, 66, 0, 0, ""},
      // A number beyond 16 bits skips only its own statement.
      {{{"PWLINE", "40000"}, {"PWLENGTH", "9"}, {"PAPRWREN", "D:\\"}}, 0, 9, 4, "D:\\"},
      {{{"PWLINE", "3"}, {"PWLENGTH", "-70000"}, {"PAPRWREN", "D:"}}, 3, 0, 0, "D:\\"},
      {{{"PWLENGTH", "32767"}}, 0, 32767, 16384, ""},
  };
  for (const Case& c : cases) {
    SettingsMachine m(c.variables);
    const ShellState& state = m.program.state;
    LoadEnvironment(m.program);
    SCOPED_TRACE(testing::PrintToString(c.variables));
    EXPECT_EQ(state.LineSetting, c.line);
    EXPECT_EQ(state.LengthSetting, c.length);
    EXPECT_EQ(state.HalfLength, c.half);
    EXPECT_EQ(state.HomeDir, c.home);
  }
}

// Each field is stored as soon as it is read, so a file that breaks off leaves the earlier fields
// set and the later ones at their defaults. A number out of range stops the reading there: with
// 40000 on the first line, the valid 6 and the directory after it are not taken.
TEST(LoadConfig, ReadsSixFieldsAndKeepsWhatWasReadWhenItFails) {
  const std::optional<std::string> kept;  // HomeDir stays as the environment left it
  struct Case {
    const char* name;
    // No value means that no file is written at all, which is a different case from an empty file.
    std::optional<std::string> file;
    std::int16_t number1, number2;
    // No value expects the directory to be unchanged, whereas "" expects it to be emptied, as a
    // blank third line does.
    std::optional<std::string> home;
    std::string text4, text5, text6;
    // This is 0 only when all six fields were read; three good lines still count as failed,
    // although their values stay.
    std::int16_t failed;
  };
  // Fields may be split by line ends or commas, and a number also by a blank. Quotes keep a comma
  // inside a text, and blanks around an unquoted text are dropped. Unlike the environment's value,
  // a directory from the file gets no backslash added: "D:\OTHER" stays as it is.
  const Case cases[] = {
      {"no file", {}, 0, 0, kept, "", "", "", 1},
      {"six lines", "12\r\n-3\r\nD:\\OTHER\\\r\nfour\r\n  five  \r\nsix\r\n", 12, -3, "D:\\OTHER\\",
       "four", "five", "six", 0},
      {"on one line", "1 2,D:\\OTHER,a,b,c", 1, 2, "D:\\OTHER", "a", "b", "c", 0},
      {"quoted third field", "1\r\n2\r\n\"D:\\A,B\\\"\r\n4\r\n5\r\n6\r\n", 1, 2, "D:\\A,B\\", "4",
       "5", "6", 0},
      {"empty third line", "1\r\n2\r\n\r\n4\r\n5\r\n6\r\n", 1, 2, "", "4", "5", "6", 0},
      {"empty file", "", 0, 0, kept, "", "", "", 1},
      {"two lines", "5\r\n6\r\n", 5, 6, kept, "", "", "", 1},
      {"three lines", "5\r\n6\r\nD:\\OTHER\\\r\n", 5, 6, "D:\\OTHER\\", "", "", "", 1},
      {"number out of range", "40000\r\n6\r\nD:\\OTHER\\\r\n4\r\n5\r\n6\r\n", 0, 0, kept, "", "",
       "", 1},
      {"second number out of range", "1\r\n-32769\r\nD:\\OTHER\\\r\n", 1, 0, kept, "", "", "", 1},
      // A Ctrl-Z ends the file: the field before it counts, nothing after it.
      {"Ctrl-Z after the third field", "1\r\n2\r\nD:\\OTHER\\\x1A\r\n4\r\n5\r\n6\r\n", 1, 2,
       "D:\\OTHER\\", "", "", "", 1},
      {"Ctrl-Z after the sixth field",
       "1\r\n2\r\nD:\\X\\\r\n4\r\n5\r\n6\x1A"
       "7\r\n",
       1, 2, "D:\\X\\", "4", "5", "6", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m;
    if (c.file) WriteBytes(m.Home() / "PAPRWREN.CFG", *c.file);
    ShellState& state = m.program.state;
    const std::string env_home = test::DosPathOf(m.Home()) + "\\";
    // A directory that is not empty lets the checks tell a kept value from one emptied by the
    // file. It needs the closing backslash, since the file name is joined straight onto it.
    state.HomeDir = env_home;
    LoadConfig(m.program);
    EXPECT_EQ(state.ConfigNumber1, c.number1);
    EXPECT_EQ(state.ConfigNumber2, c.number2);
    EXPECT_EQ(state.HomeDir, c.home.value_or(env_home));
    EXPECT_EQ(state.ConfigText4, c.text4);
    EXPECT_EQ(state.ConfigText5, c.text5);
    EXPECT_EQ(state.ConfigText6, c.text6);
    EXPECT_EQ(state.ConfigFailed, c.failed);
    // File number 7 is closed on every way out.
    EXPECT_NO_THROW(m.program.pc.dos.Open(7, "AGAIN.TXT", platform::FileMode::kOutput));
  }
}

// Three lines are enough here: the directory they name is taken even though the remaining fields
// are missing.
TEST(LoadConfig, LooksInTheCurrentDirectoryWithoutAHomeDirectory) {
  SettingsMachine m;
  WriteBytes(m.Home() / "PAPRWREN.CFG", "1\r\n2\r\nD:\\OTHER\\\r\n");
  LoadConfig(m.program);
  EXPECT_EQ(m.program.state.HomeDir, "D:\\OTHER\\");
}

// A lone first number is kept as the foreground though nothing is drawn with it, but a pair that
// can't be used puts both colours back to 7 and 0. With 4 and 12 the background shows as 12 - 8 =
// 4, the same as the text, so the pair is refused; 12 on 12 shows as 12 on 4 and is accepted.
TEST(LoadColors, TakesAUsablePairAndOtherwiseKeepsTheDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    int fore, back;
    bool cleared;  // colours set and screen cleared
  };
  const Case cases[] = {
      {"no file", {}, 7, 0, false},
      {"as written", " 15 \r\n 1 \r\n", 15, 1, true},
      {"one line with a comma", "14,1", 14, 1, true},
      {"without line ends", "3\r\n5", 3, 5, true},
      {"one number", " 14 \r\n", 14, 0, false},
      {"empty", "", 7, 0, false},
      {"beyond 16 bits", "99999\r\n1\r\n", 7, 0, false},
      {"background beyond 16 bits", "4\r\n99999\r\n", 4, 0, false},
      {"Ctrl-Z after the second value", "14\r\n1\x1A", 14, 1, true},
      {"Ctrl-Z after the first value", "14\x1A\r\n1\r\n", 14, 0, false},
      // A background of 8-15 shows as that number minus 8.
      {"background 12", "14\r\n12\r\n", 14, 4, true},
      {"background 8", "1\r\n8\r\n", 1, 0, true},
      {"equal numbers, different colours", "12\r\n12\r\n", 12, 4, true},
      // Pairs that draw text in its own background colour, or numbers
      // outside 0-15, are not drawn with.
      {"equal pair", "3\r\n3\r\n", 7, 0, false},
      {"text in its background colour", "4\r\n12\r\n", 7, 0, false},
      {"one number 0", "0\r\n", 7, 0, false},
      {"foreground 16", "16\r\n1\r\n", 7, 0, false},
      {"background 16", "1\r\n16\r\n", 7, 0, false},
      {"negative", "-1\r\n2\r\n", 7, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m;
    if (c.file) WriteBytes(m.Home() / "COLOR.DAT", *c.file);
    // The mark shows whether the screen was cleared: it survives unless a usable pair was read.
    m.screen().Locate(5, 5);
    m.screen().Write("X");
    LoadColors(m.program);
    EXPECT_EQ(m.program.state.ForeColor, c.fore);
    EXPECT_EQ(m.program.state.BackColor, c.back);
    EXPECT_EQ(m.screen().CharAt(5, 5), c.cleared ? ' ' : 'X');
    // The stored colours and the drawn ones can differ: after " 14 " alone ForeColor is 14, but
    // the screen still draws 7 on 0.
    const std::uint8_t drawn = c.cleared ? Attr(c.fore, c.back) : Attr(7, 0);
    // The last cell was never written to, so only a clear of the whole screen can have given it
    // the new colours.
    EXPECT_EQ(m.screen().At(25, 80).attr, drawn);
    EXPECT_EQ(Attr(m.screen().Foreground(), m.screen().Background()), drawn);
    // The file is closed again on every way out.
    if (c.file) {
      // Opening for input needs an existing file, so the row without one is left out.
      EXPECT_NO_THROW(m.program.pc.dos.Open(1, "COLOR.DAT", platform::FileMode::kInput));
    }
  }
}

// A settings file that is no regular file reads as one that cannot be
// opened, and a huge one is read no further than its start.
TEST(StartUpSettings, OddFilesAreReadSafely) {
  const std::string config = "1\r\n2\r\nD:\\OTHER\\\r\n4\r\n5\r\n6\r\n";
  const std::string colors = " 14 \r\n 1 \r\n";
  struct Case {
    const char* name;
    // Receives the path to create and the valid text to start it with; only the 100 MB row uses
    // the text.
    std::function<void(const std::filesystem::path&, const std::string&)> make;
    bool read;
  };
  const Case cases[] = {
      {"FIFO", [](const auto& file, const auto&) { ASSERT_EQ(mkfifo(file.c_str(), 0666), 0); },
       false},
      {"directory", [](const auto& file, const auto&) { std::filesystem::create_directory(file); },
       false},
      {"link to /dev/zero",
       [](const auto& file, const auto&) { std::filesystem::create_symlink("/dev/zero", file); },
       false},
      {"100 MB",
       [](const auto& file, const auto& start) {
         // The text goes in first because resizing keeps it and fills the rest with zero bytes.
         WriteBytes(file, start);
         std::filesystem::resize_file(file, 100 << 20);  // sparse
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsMachine m;
    c.make(m.Home() / "PAPRWREN.CFG", config);
    c.make(m.Home() / "COLOR.DAT", colors);
    LoadConfig(m.program);
    const ShellState& state = m.program.state;
    EXPECT_EQ(state.ConfigFailed, c.read ? 0 : 1);
    EXPECT_EQ(state.HomeDir, c.read ? "D:\\OTHER\\" : "");
    // In the row that is read, LoadConfig has just moved the directory to D:\OTHER\, where there
    // is no colour file. Clearing it sends LoadColors back to the current directory, where the odd
    // file was made.
    m.program.state.HomeDir.clear();
    LoadColors(m.program);
    EXPECT_EQ(state.ForeColor, c.read ? 14 : 7);
    EXPECT_EQ(state.BackColor, c.read ? 1 : 0);
  }
}

// The name is the directory with COLOR.DAT appended and nothing put between them, so "D:\OTHER"
// leads to D:\OTHERCOLOR.DAT. Each of the three files has its own foreground, which tells which
// one was read.
TEST(LoadColors, ReadsTheFileNamedByTheHomeDirectoryAsItStands) {
  SettingsMachine m;
  WriteBytes(m.DriveD() / "OTHER" / "COLOR.DAT", " 14 \r\n 1 \r\n");
  WriteBytes(m.DriveD() / "OTHERCOLOR.DAT", " 2 \r\n 3 \r\n");
  WriteBytes(m.Home() / "COLOR.DAT", " 4 \r\n 5 \r\n");
  const std::pair<std::string, int> cases[] = {{"D:\\OTHER\\", 14}, {"D:\\OTHER", 2}, {"", 4}};
  for (const auto& [home, fore] : cases) {
    m.program.state.HomeDir = home;
    LoadColors(m.program);
    EXPECT_EQ(m.program.state.ForeColor, fore) << home;
  }
}

// A missing configuration file sets ConfigFailed but does not keep the colours from being loaded
// after it.
TEST(StartUpSettings, WithoutAnySettingTheProgramStartsOnTheDefaults) {
  SettingsMachine m;
  m.screen().Write("X");
  LoadEnvironment(m.program);
  LoadConfig(m.program);
  LoadColors(m.program);
  const ShellState& state = m.program.state;
  EXPECT_EQ(state.HomeDir, "");
  EXPECT_EQ(state.ForeColor, 7);
  EXPECT_EQ(state.BackColor, 0);
  EXPECT_EQ(state.ConfigFailed, 1);
  EXPECT_EQ(m.screen().CharAt(1, 1), 'X');
}

// The calls depend on this order: the environment names where the configuration file is, and that
// file names where the colours are. The colour file in START is a decoy whose 2 on 3 would show
// that LoadColors had used the directory from before the move.
TEST(StartUpSettings, TheConfigurationFileMovesTheHomeDirectory) {
  SettingsMachine m(settings_test::Variables{{"PAPRWREN", "D:\\START"}});
  WriteBytes(m.DriveD() / "START" / "PAPRWREN.CFG", "1\r\n2\r\nD:\\OTHER\\\r\n4\r\n5\r\n6\r\n");
  WriteBytes(m.DriveD() / "START" / "COLOR.DAT", " 2 \r\n 3 \r\n");
  WriteBytes(m.DriveD() / "OTHER" / "COLOR.DAT", " 15 \r\n 1 \r\n");
  LoadEnvironment(m.program);
  LoadConfig(m.program);
  LoadColors(m.program);
  EXPECT_EQ(m.program.state.HomeDir, "D:\\OTHER\\");
  EXPECT_EQ(m.program.state.ForeColor, 15);
  EXPECT_EQ(m.program.state.BackColor, 1);
  EXPECT_EQ(m.screen().At(1, 1).attr, Attr(15, 1));
}

}  // namespace
}  // namespace pw
