// The command interpreter on its own: started as the program starts it, with
// its output (standard output and error together) read back as text.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/doskernel/DosStateHandOver.h"
#include "platform/host/ChildProcesses.h"
#include "support/DosFixtures.h"
#include "support/Failures.h"
#include "support/Files.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using test::DosPathOf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

struct Finished {
  int status;
  std::string output;
};

// Runs pwcmd in a directory with the given tail and standard input.
Finished Interpret(const fs::path& directory, const std::vector<std::string>& tail,
                   std::string_view input = {},
                   platform::Environment environment = test::TestEnvironment()) {
  TempDir io;  // kept apart, so that listings do not show these files
  WriteBytes(io.path() / "in", input);
  const int in = open((io.path() / "in").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open((io.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  platform::ChildSpec child{fs::path(PW_BUILD_DIR) / "pwcmd", tail, directory, environment};
  const int status = platform::SpawnAndWait(child, in, out, out);
  close(in);
  close(out);
  return {status, ReadBytes(io.path() / "out").value_or("")};
}

Finished RunLine(const fs::path& directory, const std::string& line, std::string_view input = {}) {
  return Interpret(directory, {"/C", line}, input);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The names of a long listing's entry lines.
std::vector<std::string> ListedNames(const std::string& output) {
  static const std::regex entry(R"(^\d\d-\d\d-\d\d  [ \d]\d:\d\d[ap]  .{14} (.+)$)");
  std::vector<std::string> names;
  for (const std::string& line : Lines(output)) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) names.push_back(match[1]);
  }
  return names;
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// A directory holding two files, a subdirectory and a hidden file.
struct SampleDir {
  SampleDir() {
    WriteBytes(dir.path() / "readme.txt", "hello\n");
    WriteBytes(dir.path() / "Makefile", "x\n");
    WriteBytes(dir.path() / ".hidden", "");
    fs::create_directory(dir.path() / "Sub");
  }
  TempDir dir;
};

TEST(Interpreter, DirListsTheDirectoryUnderItsHeader) {
  SampleDir sample;
  const Finished run = RunLine(sample.dir.path(), "dir");
  EXPECT_EQ(run.status, 0);
  // The first line with a colon names the directory, drive letter first.
  const std::vector<std::string> lines = Lines(run.output);
  const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(':') != std::string::npos;
  });
  ASSERT_NE(header, lines.end());
  EXPECT_EQ(*header, " Directory of " + DosPathOf(sample.dir.path()));

  EXPECT_EQ(ListedNames(run.output),
            (std::vector<std::string>{".", "..", "Makefile", "readme.txt", "Sub"}));
  EXPECT_NE(run.output.find("           6 readme.txt\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("<DIR>        Sub\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("2 file(s)              8 bytes\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" bytes free\n"), std::string::npos) << run.output;
}

TEST(Interpreter, DirAtADriveRootEndsItsNameWithABackslash) {
  TempDir drive;
  WriteBytes(drive.path() / "a.txt", "a");
  platform::Environment environment = test::TestEnvironment();
  environment.Set("PWDRIVE_D", drive.path().string());
  const Finished run = Interpret(drive.path(), {"/C", "dir"}, {}, environment);
  EXPECT_NE(run.output.find(" Directory of D:\\\n"), std::string::npos) << run.output;
  // A root has no "." or "..".
  EXPECT_EQ(ListedNames(run.output), std::vector<std::string>{"a.txt"});
}

TEST(Interpreter, DirWideInFiveColumnsWhateverTheSpelling) {
  SampleDir sample;
  const std::string dos = DosPathOf(sample.dir.path());
  const std::string wide_row =
      "[.]             [..]            Makefile        readme.txt      [Sub]";
  for (const std::string& line : {std::string("dir/w"), std::string("DIR /W"), "Dir " + dos + "/W",
                                  "dir " + dos + "\\*.*/w/p", "dir " + dos + "\\ /w"}) {
    const Finished run = RunLine(sample.dir.path(), line);
    EXPECT_EQ(Count(run.output, "\n" + wide_row + "\n"), 1) << line << "\n" << run.output;
  }
}

TEST(Interpreter, DirMasksPickNamesWithoutRegardToCase) {
  SampleDir sample;
  struct Case {
    std::string line;
    std::vector<std::string> names;
  };
  const std::string dos = DosPathOf(sample.dir.path());
  const std::vector<Case> cases = {
      {"dir *.TXT", {"readme.txt"}},
      {"dir READ?E.*", {"readme.txt"}},
      {"dir m*", {"Makefile"}},
      {"dir make*.*", {"Makefile"}},  // ".*" takes a name without an extension
      {"dir " + dos + "\\*.*", {".", "..", "Makefile", "readme.txt", "Sub"}},
      {"dir .h*", {".hidden"}},  // hidden names show when asked for
      {"dir Sub", {".", ".."}},  // a directory name lists that directory
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListedNames(RunLine(sample.dir.path(), c.line).output), c.names) << c.line;
  }
}

// Name and extension are matched apart, as DOS matches them.
TEST(Interpreter, DirMasksFollowDos) {
  TempDir dir;
  for (const char* name :
       {"noext", "a.txt", "ab.txt", "abc.txt", "x.c", "x.cc", "\xC3\xA9t\xC3\xA9.md"}) {
    WriteBytes(dir.path() / name, "");
  }
  struct Case {
    std::string mask;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"*.", {".", "..", "noext"}},
      {"noext.", {"noext"}},
      {"a?.txt", {"a.txt", "ab.txt"}},
      {"*.?", {".", "..", "noext", "x.c"}},
      {"*.C", {"x.c"}},
      {"?.*", {".", "a.txt", "x.c", "x.cc"}},             // "." has one character too
      {"\xC3\x89T\xC3\x89.*", {"\xC3\xA9t\xC3\xA9.md"}},  // ÉTÉ.* finds été.md
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListedNames(RunLine(dir.path(), "dir " + c.mask).output), c.names) << c.mask;
  }
}

// The host allows "*" and "?" in names; a mask's wildcard takes them as it
// takes any other character.
TEST(Interpreter, DirMasksTakeNamesThatHoldWildcardSigns) {
  TempDir dir;
  for (const char* name : {"*FOO.TXT", "a*b.txt", "a?b.txt", "axb.txt", "q?.c"}) {
    WriteBytes(dir.path() / name, "");
  }
  struct Case {
    std::string mask;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"*.TXT", {"*FOO.TXT", "a*b.txt", "a?b.txt", "axb.txt"}},
      {"a*.txt", {"a*b.txt", "a?b.txt", "axb.txt"}},
      {"a?b.txt", {"a*b.txt", "a?b.txt", "axb.txt"}},
      {"*FOO.*", {"*FOO.TXT"}},
      {"q??.*", {"q?.c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListedNames(RunLine(dir.path(), "dir " + c.mask).output), c.names) << c.mask;
  }
}

TEST(Interpreter, DirTakesADirectoryNameWithBlanks) {
  TempDir dir;
  fs::create_directory(dir.path() / "My Docs");
  WriteBytes(dir.path() / "My Docs" / "note.txt", "n");
  const std::string dos = DosPathOf(dir.path() / "My Docs");
  for (const std::string& line : {std::string("dir \"My Docs\""), "dir " + dos + "\\*.*/w/p"}) {
    const Finished run = RunLine(dir.path(), line);
    EXPECT_NE(run.output.find(" Directory of " + dos + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("note.txt"), std::string::npos) << run.output;
  }
}

TEST(Interpreter, DirWithNothingToShowSaysFileNotFound) {
  SampleDir sample;
  for (const std::string line : {"dir nothing*", "dir NoSuchDir\\*.*", "dir Sub\\*.txt"}) {
    const Finished run = RunLine(sample.dir.path(), line);
    EXPECT_EQ(run.status, 0) << line;
    EXPECT_NE(run.output.find("\nFile not found\n"), std::string::npos) << line << "\n"
                                                                        << run.output;
    EXPECT_EQ(run.output.find("file(s)"), std::string::npos) << line;
  }
}

// A host name may hold control characters (C0 and C1) and bytes that are no
// UTF-8, which no DOS name can; they show as "?", so that an escape sequence
// in a name cannot take over the screen.
TEST(Interpreter, DirShowsControlCharactersInNamesAsQuestionMarks) {
  TempDir dir;
  WriteBytes(dir.path() / "clear\x1b[2Jscreen", "");
  WriteBytes(dir.path() / "tab\tname", "");
  WriteBytes(dir.path() /
                 "c1\xC2\x9B"
                 "2J",
             "");  // CSI as a C1 character
  WriteBytes(dir.path() / "bad\xFF", "");
  for (const std::string line : {"dir", "dir /w"}) {
    const Finished run = RunLine(dir.path(), line);
    EXPECT_EQ(run.output.find_first_of("\x1b\t\xFF"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xC2\x9B"), std::string::npos) << run.output;
    if (line == "dir") {
      EXPECT_EQ(ListedNames(run.output), (std::vector<std::string>{".", "..", "bad?", "c1?2J",
                                                                   "clear?[2Jscreen", "tab?name"}));
    }
  }
}

// The order of a listing: names without regard to case, the host's bytes
// between names alike but for case, whole names where the first sixteen
// characters are alike, DOS spellings (accented capitals and lower case
// alike, a backslash as "?") for names beyond ASCII; sizes on every line.
TEST(Interpreter, DirListsInNameOrderWithoutRegardToCase) {
  TempDir dir;
  const std::vector<std::string> names = {"b.txt",
                                          "B.TXT",
                                          "a.txt",
                                          "Zeta",
                                          "zeta2",
                                          "~tilde",
                                          "_under",
                                          "0digit",
                                          "a b",
                                          "LongCommonPrefix_b.txt",
                                          "longcommonprefix_A.txt",
                                          "LongCommonPrefix_",
                                          "longcommonprefixes",
                                          "\xC3\xA9t\xC3\xA9.txt",
                                          "\xC3\x89T\xC3\x89.TXT",
                                          "\xC3\xA8",
                                          "\xE6\x97\xA5\xE6\x9C\xAC",
                                          "back\\slash",
                                          "back?slash",
                                          "back_slash"};
  for (std::size_t at = 0; at < names.size(); ++at)
    WriteBytes(dir.path() / names[at], std::string(at, 'x'));
  fs::create_directory(dir.path() / "dirA");
  fs::create_directory(dir.path() / "DIRa");
  const std::vector<std::pair<std::string, int>> listed = {{"0digit", 7},
                                                           {"??", 16},
                                                           {"a b", 8},
                                                           {"a.txt", 2},
                                                           {"B.TXT", 1},
                                                           {"b.txt", 0},
                                                           {"back?slash", 18},
                                                           {"back?slash", 17},
                                                           {"back_slash", 19},
                                                           {"DIRa", -1},
                                                           {"dirA", -1},
                                                           {"longcommonprefixes", 12},
                                                           {"LongCommonPrefix_", 11},
                                                           {"longcommonprefix_A.txt", 10},
                                                           {"LongCommonPrefix_b.txt", 9},
                                                           {"Zeta", 3},
                                                           {"zeta2", 4},
                                                           {"_under", 6},
                                                           {"~tilde", 5},
                                                           {"\xC3\xA8", 15},
                                                           {"\xC3\x89T\xC3\x89.TXT", 14},
                                                           {"\xC3\xA9t\xC3\xA9.txt", 13}};
  std::string expected = "<DIR>        .\n<DIR>        ..\n";
  for (const auto& [name, size] : listed) {
    const std::string shown = size < 0 ? "<DIR>" : std::to_string(size);
    expected +=
        (size < 0 ? shown + std::string(7, ' ') : std::string(12 - shown.size(), ' ') + shown) +
        " " + name + "\n";
  }
  for (const std::string line : {"dir", "dir >listing.txt"}) {
    const Finished run = RunLine(dir.path(), line);
    const std::string output =
        line == "dir" ? run.output : ReadBytes(dir.path() / "listing.txt").value_or("");
    std::string entries;
    for (const std::string& entry : Lines(output)) {
      if (entry.size() > 20 && entry[2] == '-' && entry[5] == '-')
        entries += entry.substr(20) + "\n";
    }
    // The listing file names itself; nothing else is added.
    if (line != "dir")
      entries = std::regex_replace(entries, std::regex(" +0 LISTING.TXT\n|.* listing.txt\n"), "");
    EXPECT_EQ(entries, expected) << line;
  }
}

// Each entry shows its own time of change, in the local zone, on the
// 12-hour clock of DOS: midnight is 12:00a, noon 12:00p. The zone is 5:30
// east of UTC, so that a time in UTC shows another hour, and on some
// entries another day.
TEST(Interpreter, DirShowsEachEntrysOwnLocalTime) {
  TempDir dir;
  struct Stamp {
    std::string name;
    int year, month, day, hour, minute, second;
    std::string shown;
  };
  // In the listing's order.
  const std::vector<Stamp> stamps = {
      {".", 2025, 3, 9, 9, 9, 0, "03-09-25   9:09a"},
      {"a.txt", 2026, 12, 22, 0, 0, 0, "12-22-26  12:00a"},
      {"b.txt", 2026, 12, 22, 0, 59, 59, "12-22-26  12:59a"},
      {"c.txt", 2026, 1, 2, 1, 5, 0, "01-02-26   1:05a"},
      {"d.txt", 2026, 12, 22, 11, 59, 59, "12-22-26  11:59a"},
      {"e.txt", 2026, 12, 22, 12, 0, 0, "12-22-26  12:00p"},
      {"f.txt", 2026, 12, 22, 12, 0, 59, "12-22-26  12:00p"},  // the same minute
      {"g.txt", 2026, 12, 22, 12, 1, 0, "12-22-26  12:01p"},
      {"h.txt", 2026, 12, 22, 13, 0, 0, "12-22-26   1:00p"},
      {"i.txt", 1999, 12, 31, 23, 59, 0, "12-31-99  11:59p"},
      {"j.txt", 2000, 1, 1, 0, 0, 0, "01-01-00  12:00a"},
      {"k.txt", 2026, 12, 22, 12, 0, 0, "12-22-26  12:00p"},  // a minute seen before
      {"Sub", 2026, 7, 4, 18, 30, 0, "07-04-26   6:30p"},
  };
  constexpr int kZoneEastSeconds = 5 * 3600 + 30 * 60;
  fs::create_directory(dir.path() / "Sub");
  for (const Stamp& stamp : stamps) {
    if (stamp.name != "." && stamp.name != "Sub") WriteBytes(dir.path() / stamp.name, "x");
  }
  std::vector<std::string> expected;
  for (const Stamp& stamp : stamps) {
    namespace chrono = std::chrono;
    const chrono::sys_days day{chrono::year{stamp.year} / stamp.month / stamp.day};
    const auto local = day + chrono::hours{stamp.hour} + chrono::minutes{stamp.minute} +
                       chrono::seconds{stamp.second};
    const timespec when{local.time_since_epoch().count() - kZoneEastSeconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir.path() / stamp.name).c_str(), times, 0), 0) << stamp.name;
    expected.push_back(stamp.shown + " " + stamp.name);
  }

  platform::Environment environment = test::TestEnvironment();
  environment.Set("TZ", "PWT-5:30");
  const Finished run = Interpret(dir.path(), {"/C", "dir"}, {}, environment);
  static const std::regex entry(R"(^(\d\d-\d\d-\d\d  [ \d]\d:\d\d[ap])  .{14} (.+)$)");
  std::vector<std::string> shown;
  for (const std::string& line : Lines(run.output)) {
    std::smatch match;
    if (std::regex_match(line, match, entry) && match[2] != "..")
      shown.push_back(match[1].str() + " " + match[2].str());
  }
  EXPECT_EQ(shown, expected) << run.output;
}

// A directory that may not be read has nothing to show, not even "." and "..".
TEST(Interpreter, DirOfAnUnreadableDirectorySaysFileNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  SampleDir sample;
  fs::permissions(sample.dir.path() / "Sub", fs::perms::none);
  const Finished run = RunLine(sample.dir.path(), "dir Sub");
  fs::permissions(sample.dir.path() / "Sub", fs::perms::owner_all);
  EXPECT_NE(run.output.find("\nFile not found\n"), std::string::npos) << run.output;
  EXPECT_TRUE(ListedNames(run.output).empty()) << run.output;
}

TEST(Interpreter, DirPagedStopsAfterEachScreenful) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) WriteBytes(dir.path() / ("f" + std::to_string(100 + i)), "");
  const std::string prompt = "Press any key to continue . . .";
  // 4 header lines, ".", "..", 40 files and 2 summary lines: two full pages.
  struct Case {
    std::string input;
    int prompts;
    bool to_the_end;
  };
  for (const Case& c : {Case{"ab", 2, true}, Case{"", 2, true}, Case{"\x03", 1, false}}) {
    const Finished run = RunLine(dir.path(), "dir /p", c.input);
    EXPECT_EQ(Count(run.output, prompt), c.prompts) << run.output;
    EXPECT_EQ(run.output.find("bytes free") != std::string::npos, c.to_the_end) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    ASSERT_GT(lines.size(), 23u);
    EXPECT_TRUE(lines[23].starts_with(prompt)) << lines[23];
  }
}

// A name wider than the screen fills more than one row of it; each page
// still fits on the screen with its prompt, so that nothing scrolls away
// before the user has seen it.
TEST(Interpreter, DirPagedCountsTheRowsOfLinesWiderThanTheScreen) {
  TempDir dir;
  for (int i = 0; i < 30; ++i)
    WriteBytes(dir.path() / (std::to_string(10 + i) + std::string(98, 'y')), "");
  const std::string prompt = "Press any key to continue . . .";
  for (const std::string line : {"dir /p", "dir /w /p"}) {
    const Finished run = RunLine(dir.path(), line, std::string(10, 'k'));
    std::size_t rows = 0;
    int pages = 1;
    for (const std::string& text : Lines(run.output)) {
      if (text.starts_with(prompt)) {
        ++pages;
        rows = 0;
        continue;
      }
      rows += std::max<std::size_t>(1, (text.size() + 79) / 80);
      EXPECT_LE(rows, 23u) << line << " page " << pages << "\n" << run.output;
    }
    EXPECT_GE(pages, 3) << line;
    EXPECT_NE(run.output.find("30 file(s)"), std::string::npos) << line;
  }
}

// A pseudo-terminal for the interpreter, with keys typed ahead.
struct Terminal {
  explicit Terminal(const std::string& typed) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) slave = -1;
  }
  ~Terminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  // The window's size the terminal tells (0 x 0: none).
  bool SetWindow(unsigned short rows, unsigned short cols) const {
    const winsize window{rows, cols, 0, 0};
    return ioctl(master, TIOCSWINSZ, &window) == 0;
  }
  // Keys typed from now on stay off the screen.
  bool EchoOff() const {
    termios mode{};
    if (tcgetattr(slave, &mode) != 0) return false;
    mode.c_lflag &= ~ECHO;
    return tcsetattr(slave, TCSANOW, &mode) == 0;
  }
  bool Type(std::string_view keys) const {
    return write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // Adds what the terminal shows to shown, line ends as "\n", until text has
  // come count times in all; false when it has not within ten seconds.
  bool ReadUntil(std::string& shown, const std::string& text, int count) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string raw;
    while (Count(shown, text) < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) return false;
      raw.append(buffer, got);
      // A line end may come in two reads.
      const std::size_t whole = raw.ends_with('\r') ? raw.size() - 1 : raw.size();
      shown += std::regex_replace(raw.substr(0, whole), std::regex("\r\n"), "\n");
      raw.erase(0, whole);
    }
    return true;
  }
  int master = -1, slave = -1;
};

// From a terminal the page prompt takes one key press, an arrow's whole
// sequence included, and leaves the terminal in the mode it found it.
TEST(Interpreter, DirPagedFromATerminalTakesWholeKeysAndRestoresIt) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) WriteBytes(dir.path() / ("f" + std::to_string(100 + i)), "");
  const Terminal pty("\x1b[Ay\n");  // typed ahead: Up, y, Enter
  if (pty.slave < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
  // The output goes into a file: pages of the 80x25 screen, whatever the
  // terminal's window.
  ASSERT_TRUE(pty.SetWindow(10, 80));
  const int terminal = pty.slave;
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);

  TempDir io;
  const int out = open((io.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  platform::ChildSpec child{
      fs::path(PW_BUILD_DIR) / "pwcmd", {"/C", "dir /p"}, dir.path(), test::TestEnvironment()};
  platform::SpawnAndWait(child, terminal, out, out);
  close(out);

  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  const std::string output = ReadBytes(io.path() / "out").value_or("");
  EXPECT_EQ(Count(output, "Press any key to continue . . ."), 2) << output;
  EXPECT_NE(output.find("bytes free"), std::string::npos) << output;
  // Two keys taken, Enter left for whoever reads next.
  fcntl(terminal, F_SETFL, O_NONBLOCK);
  char left[16];
  EXPECT_EQ(std::string(left, std::max<ssize_t>(0, read(terminal, left, sizeof left))), "\n");
}

// On a terminal a page is as tall as its window less two rows, as 23 lines
// were on the PC's 25, so that the first line of each page still shows at
// its prompt (a window of a row or two still gets one a page), and a line
// wider than the window counts the rows it wraps over; a terminal that
// tells no size gets the page of the 80x25 screen.
TEST(Interpreter, DirPagedOnATerminalFillsItsWindow) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) WriteBytes(dir.path() / ("f" + std::to_string(100 + i)), "");
  const std::string prompt = "Press any key to continue . . .";
  struct Case {
    unsigned short rows, cols;  // 0 x 0: not told
    std::size_t page_rows;
  };
  for (const Case& c : {Case{10, 80, 8}, Case{23, 80, 21}, Case{25, 80, 23}, Case{0, 0, 23},
                        Case{12, 30, 10}, Case{2, 80, 1}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    Terminal pty("");
    if (pty.slave < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
    ASSERT_TRUE(pty.SetWindow(c.rows, c.cols) && pty.EchoOff() && pty.Type(std::string(60, ' ')));
    platform::ChildSpec child{
        fs::path(PW_BUILD_DIR) / "pwcmd", {"/C", "dir /p"}, dir.path(), test::TestEnvironment()};
    const pid_t started = platform::StartChild(child, pty.slave, pty.slave, pty.slave);
    std::string shown;
    ASSERT_TRUE(pty.ReadUntil(shown, "bytes free\n", 1)) << shown;
    EXPECT_EQ(platform::WaitForChild(started), 0);

    // Each page holds as many rows as it may: the next line would not have
    // fitted.
    const std::size_t cols = c.cols == 0 ? 80 : c.cols;
    const auto rows_of = [&](const std::string& line) {
      return std::max<std::size_t>(1, (line.size() + cols - 1) / cols);
    };
    const std::vector<std::string> lines = Lines(shown);
    std::size_t rows = 0;
    int pages = 0;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      if (lines[at] != prompt) {
        rows += rows_of(lines[at]);
        continue;
      }
      ++pages;
      EXPECT_LE(rows, c.page_rows) << "page " << pages << "\n" << shown;
      ASSERT_LT(at + 1, lines.size());
      EXPECT_GT(rows + rows_of(lines[at + 1]), c.page_rows) << "page " << pages << "\n" << shown;
      rows = 0;
    }
    EXPECT_GE(pages, 2) << shown;
  }
}

// The window made shorter at a pause: the next page is as tall as the
// window is then.
TEST(Interpreter, DirPagedTakesTheWindowsHeightAtEachPage) {
  TempDir dir;
  for (int i = 0; i < 40; ++i) WriteBytes(dir.path() / ("f" + std::to_string(100 + i)), "");
  const std::string prompt = "Press any key to continue . . .";
  Terminal pty("");
  if (pty.slave < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
  ASSERT_TRUE(pty.SetWindow(20, 80) && pty.EchoOff());
  platform::ChildSpec child{
      fs::path(PW_BUILD_DIR) / "pwcmd", {"/C", "dir /p"}, dir.path(), test::TestEnvironment()};
  const pid_t started = platform::StartChild(child, pty.slave, pty.slave, pty.slave);
  std::string shown;
  ASSERT_TRUE(pty.ReadUntil(shown, prompt, 1)) << shown;
  ASSERT_TRUE(pty.SetWindow(8, 80) && pty.Type(" "));
  ASSERT_TRUE(pty.ReadUntil(shown, prompt, 2)) << shown;
  ASSERT_TRUE(pty.Type(std::string(10, ' ')));
  EXPECT_EQ(platform::WaitForChild(started), 0);
  // 18 lines and the prompt, then 6 lines and the prompt.
  const std::vector<std::string> lines = Lines(shown);
  ASSERT_EQ(lines.size(), 26u) << shown;
  EXPECT_EQ(lines[18], prompt) << shown;
  EXPECT_EQ(lines[25], prompt) << shown;
}

// On a terminal the interpreter writes in the locale's character set:
// names and messages with letters beyond ASCII show as UTF-8 in a UTF-8
// locale, with "?" for them where the locale is POSIX, where nothing above
// 127 goes out. (Into files and pipes the output stays UTF-8, as the tests
// above, which run with no locale, show.)
TEST(Interpreter, OutputOnATerminalIsInTheLocalesCharacterSet) {
  TempDir dir;
  WriteBytes(dir.path() / "caf\xC3\xA9.txt", "");
  const struct {
    const char* lang;  // empty: none set
    const char* name_shown;
    const char* message_shown;
  } cases[] = {
      {"C.UTF-8", "caf\xC3\xA9.txt", "Invalid switch - /\xC3\xA9"},
      {"", "caf?.txt", "Invalid switch - /?"},
      {"POSIX", "caf?.txt", "Invalid switch - /?"},
  };
  for (const auto& c : cases) {
    platform::Environment environment = test::TestEnvironment();
    if (*c.lang != 0) environment.Set("LANG", c.lang);
    std::string shown;
    for (const std::vector<std::string>& tail :
         {std::vector<std::string>{"/C", "dir"}, {"/\xC3\xA9"}}) {
      Terminal pty("");
      if (pty.slave < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
      platform::ChildSpec child{fs::path(PW_BUILD_DIR) / "pwcmd", tail, dir.path(), environment};
      platform::SpawnAndWait(child, pty.slave, pty.slave, pty.slave);
      // Closed, so that the reading below ends with the child's output.
      close(std::exchange(pty.slave, -1));
      char buffer[4096];
      for (ssize_t count; (count = read(pty.master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, count);
    }
    SCOPED_TRACE(*c.lang != 0 ? c.lang : "no LANG");
    EXPECT_NE(shown.find(c.name_shown), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.message_shown), std::string::npos) << shown;
    if (std::string_view(c.lang) != "C.UTF-8") {
      EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](char byte) { return byte & 0x80; }))
          << shown;
    }
  }
}

TEST(Interpreter, RedirectsOutputAndInput) {
  SampleDir sample;
  const fs::path& dir = sample.dir.path();
  EXPECT_EQ(RunLine(dir, "dir >list.txt").output, "");
  EXPECT_EQ(Count(ReadBytes(dir / "list.txt").value_or(""), " Directory of "), 1);
  RunLine(dir, "dir >> list.txt");
  EXPECT_EQ(Count(ReadBytes(dir / "list.txt").value_or(""), " Directory of "), 2);
  RunLine(dir, "dir > list.txt");
  EXPECT_EQ(Count(ReadBytes(dir / "list.txt").value_or(""), " Directory of "), 1);

  EXPECT_EQ(RunLine(dir, "cat < readme.txt").output, "hello\n");
  EXPECT_EQ(RunLine(dir, "cat <missing.txt").output, "File not found\n");
  EXPECT_EQ(RunLine(dir, "dir >").output, "Syntax error\n");
}

// Past the file-size limit a listing is cut short, as on a full disk: the
// interpreter goes on and ends as usual, where the signal's default would
// end it with a core.
TEST(Interpreter, FileSizeLimitCutsTheListingShort) {
  SampleDir sample;
  const fs::path& dir = sample.dir.path();
  for (int file = 0; file < 40; ++file)
    WriteBytes(dir / ("file" + std::to_string(file) + ".txt"), "");
  platform::ChildSpec child{
      "/usr/bin/prlimit",
      {"--fsize=300", (fs::path(PW_BUILD_DIR) / "pwcmd").string(), "/C", "dir >list.txt"},
      dir,
      test::TestEnvironment()};
  EXPECT_LT(platform::SpawnAndWait(child), 128);
  EXPECT_EQ(fs::file_size(dir / "list.txt"), 300u);
  EXPECT_FALSE(fs::exists(dir / "core"));
}

// NUL discards, CON is the screen, PRN and LPT1 the printer the printer
// commands use; "|" pipes one command into the next.
TEST(Interpreter, DevicesAndPipes) {
  SampleDir sample;
  const fs::path& dir = sample.dir.path();
  TempDir io;
  WriteBytes(io.path() / "lpt1", "");
  platform::Environment environment = test::TestEnvironment();
  environment.Set("PWLPT1", (io.path() / "lpt1").string());
  const auto run = [&](const std::string& line) {
    return Interpret(dir, {"/C", line}, {}, environment);
  };

  EXPECT_EQ(run("dir > NUL").output, "");
  EXPECT_EQ(run("dir >nul.txt").output, "");
  EXPECT_EQ(run("cat < NUL").output, "");
  EXPECT_EQ(run("echo on the screen > con").output, "on the screen\n");
  EXPECT_EQ(run("echo printed > PRN").output, "");
  EXPECT_EQ(run("dir /w >> LPT1:").status, 0);
  const std::string printed = ReadBytes(io.path() / "lpt1").value_or("");
  EXPECT_TRUE(printed.starts_with("printed\r\n\r\n Volume in drive C")) << printed;
  EXPECT_NE(printed.find("readme.txt      [Sub]\r\n"), std::string::npos) << printed;
  EXPECT_EQ(test::NamesIn(dir),
            (std::vector<std::string>{".hidden", "Makefile", "Sub", "readme.txt"}));

  EXPECT_EQ(run("echo b a | tr \" \" \"\\n\" | sort").output, "a\nb\n");
  EXPECT_EQ(Count(run("dir | cat | cat").output, " Directory of "), 1);
  EXPECT_EQ(run("dir |").output, "Syntax error\n");
  EXPECT_EQ(run("| sort").output, "Syntax error\n");
}

// A directory or mask whose name holds a sign the line would split at is
// listed when quoted, and nothing is created.
TEST(Interpreter, QuotedSignsAreNames) {
  TempDir dir;
  const std::string odd = "a>b|c<d\"e f";
  WriteBytes(dir.path() / odd / "in.txt", "");
  const std::string dos = DosPathOf(dir.path() / odd);
  std::string quoted;
  for (const char c : dos + "\\*.*") quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const Finished run = RunLine(dir.path(), "dir \"" + quoted + "\"/w/p");
  EXPECT_NE(run.output.find(" Directory of " + dos + "\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("in.txt"), std::string::npos) << run.output;
  EXPECT_EQ(test::NamesIn(dir.path()), std::vector<std::string>{odd});
  WriteBytes(dir.path() / "show.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n", true);
  EXPECT_EQ(RunLine(dir.path(), "show.sh \"x\"\"y\" \"\"").output, "[x\"y]\n[]\n");
}

TEST(Interpreter, OutputNeverGoesThroughAPlantedLink) {
  TempDir dir;
  WriteBytes(dir.path() / "victim.txt", "keep");
  for (const std::string redirect : {">", ">>"}) {
    for (const std::string target : {"victim.txt", "elsewhere.txt"}) {
      fs::remove(dir.path() / "out.txt");
      fs::create_symlink(dir.path() / target, dir.path() / "out.txt");
      const Finished run = RunLine(dir.path(), "dir " + redirect + "out.txt");
      EXPECT_EQ(run.output, "File creation error\n") << redirect << target;
      EXPECT_TRUE(fs::is_symlink(dir.path() / "out.txt"));
    }
  }
  EXPECT_EQ(ReadBytes(dir.path() / "victim.txt"), "keep");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.txt"));
}

TEST(Interpreter, ProgramsStartDirectlyWithTheRestOfTheLine) {
  TempDir dir;
  WriteBytes(dir.path() / "show.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n", true);
  // A bare name in the current directory, then a DOS path in other capitals.
  EXPECT_EQ(RunLine(dir.path(), "show.sh \"a b\" c").output, "[a b]\n[c]\n");
  EXPECT_EQ(RunLine(dir.path(), DosPathOf(dir.path()) + "\\SHOW.SH x").output, "[x]\n");
  // A name found on PATH.
  EXPECT_EQ(RunLine(dir.path(), "echo found on the path").output, "found on the path\n");
  // A script without a "#!" line, such as a manual viewer written for the
  // shell, is run by /bin/sh.
  WriteBytes(dir.path() / "PWMAN.COM", "echo \"[$1]\"\n", true);
  EXPECT_EQ(RunLine(dir.path(), "PWMAN.COM page").output, "[page]\n");
}

// A program gets its host path as argv[0]; a file the system cannot run is
// the shell's only when it is text, so no line planted in a DOS program
// ever runs.
TEST(Interpreter, ProgramsGetTheirHostPathAndBinariesNeverGoToTheShell) {
  TempDir dir;
  WriteBytes(dir.path() / "who.sh", "#!/bin/sh\necho \"$0\"\n", true);
  EXPECT_EQ(RunLine(dir.path(), DosPathOf(dir.path()) + "\\WHO.SH").output,
            (dir.path() / "who.sh").string() + "\n");
  WriteBytes(dir.path() / "PROG.COM", std::string("\xB4\x09\x00\x00\ntouch MARK\n", 10), true);
  EXPECT_EQ(RunLine(dir.path(), "PROG.COM").output, "Bad command or file name\n");
  EXPECT_FALSE(fs::exists(dir.path() / "MARK"));
}

// A program another user left in a shared directory (sticky and open to
// all, as /tmp is) is never started, named directly or through a link of
// theirs; the user's own program there is.
TEST(Interpreter, ProgramPlantedInASharedDirectoryIsNeverStarted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs files of other users";
  constexpr uid_t kPlanter = 4242;
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  WriteBytes(dir.path() / "planted.sh", "#!/bin/sh\ntouch MARK\n", true);
  ASSERT_EQ(chown((dir.path() / "planted.sh").c_str(), kPlanter, kPlanter), 0);
  WriteBytes(dir.path() / "own.sh", "#!/bin/sh\necho own\n", true);
  fs::create_symlink("own.sh", dir.path() / "link.sh");
  ASSERT_EQ(lchown((dir.path() / "link.sh").c_str(), kPlanter, kPlanter), 0);
  EXPECT_EQ(RunLine(dir.path(), "planted.sh").output, "Access denied\n");
  EXPECT_EQ(RunLine(dir.path(), "link.sh").output, "Access denied\n");
  EXPECT_FALSE(fs::exists(dir.path() / "MARK"));
  EXPECT_EQ(RunLine(dir.path(), "own.sh").output, "own\n");
}

TEST(Interpreter, ShellSignsStartNoSecondCommand) {
  TempDir dir;
  WriteBytes(dir.path() / "show.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n", true);
  struct Case {
    std::string line;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"show.sh one ; touch MARK", "[one]\n[;]\n[touch]\n[MARK]\n"},
      {"show.sh one && touch MARK", "[one]\n[&&]\n[touch]\n[MARK]\n"},
      {"show.sh $(touch MARK)", "[$(touch]\n[MARK)]\n"},
      {"show.sh `touch MARK`", "[`touch]\n[MARK`]\n"},
      {"show.sh one\ntouch MARK", "[one\ntouch]\n[MARK]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunLine(dir.path(), c.line).output, c.output) << c.line;
    EXPECT_FALSE(fs::exists(dir.path() / "MARK")) << c.line;
  }
}

TEST(Interpreter, MissingProgramIsABadCommandAndANormalEnd) {
  TempDir dir;
  WriteBytes(dir.path() / "notes.txt", "not a program");
  for (const std::string line :
       {"no-such-program", "C:\\no\\such\\program.com", "Q:\\PROG.COM", "notes.txt"}) {
    EXPECT_EQ(RunLine(dir.path(), line).output, "Bad command or file name\n") << line;
  }
}

TEST(Interpreter, CdAndExitBuiltIns) {
  SampleDir sample;
  const std::string dos = DosPathOf(sample.dir.path());
  EXPECT_EQ(RunLine(sample.dir.path(), "cd").output, dos + "\n");
  EXPECT_EQ(RunLine(sample.dir.path(), "CD C:").output, dos + "\n");
  EXPECT_EQ(RunLine(sample.dir.path(), "chdir Sub").output, "");
  EXPECT_EQ(RunLine(sample.dir.path(), "cd NoSuchDir").output, "Invalid directory\n");
  EXPECT_EQ(RunLine(sample.dir.path(), "exit").output, "");
  EXPECT_EQ(RunLine(sample.dir.path(), "").status, 0);
  EXPECT_EQ(RunLine(sample.dir.path(), "q:").output, "Invalid drive specification\n");
}

TEST(Interpreter, EmptyTailHandsOverToTheUsersShellInTheCurrentDirectory) {
  TempDir dir;
  platform::Environment environment = test::TestEnvironment();
  environment.Set("SHELL", "/bin/sh");
  const Finished run = Interpret(dir.path(), {}, "pwd\nexit\necho after exit\n", environment);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, fs::canonical(dir.path()).string() + "\n");
}

// The screen before the shell says "Enter Exit to return to Paperwren": a
// POSIX shell ends on Exit however it is spelt, and where it was when it
// ended becomes the current directory; another shell keeps the old one.
TEST(Interpreter, ShellEndsOnExitAndHandsBackItsDirectory) {
  TempDir tools;
  WriteBytes(tools.path() / "othershell", "#!/bin/sh\ncd sub\n", true);
  struct Case {
    std::string shell;  // empty: SHELL unset
    const char* word;
    bool hands_back;
  };
  const Case cases[] = {
      {"", "Exit", true},          {"/bin/sh", "EXIT", true},
      {"/bin/bash", "Exit", true}, {"/bin/dash", "exit", true},
      {"bash", "EXIT", true},      {(tools.path() / "othershell").string(), "exit", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell + " " + c.word);
    if (c.shell.find("bash") != std::string::npos && !fs::exists("/bin/bash")) continue;
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    // Should the word not end the shell, the next line ends it with 7.
    Terminal terminal("cd sub\n" + std::string(c.word) + "\nexit 7\n");
    if (terminal.slave < 0) GTEST_SKIP() << "no pseudo-terminals on this machine";
    platform::Environment environment = test::TestEnvironment();
    if (!c.shell.empty()) environment.Set("SHELL", c.shell);
    environment.Set("HOME", dir.path().string());  // no start-up files of the user's
    platform::DosDirectories directories(platform::DriveMap(environment), dir.path());
    const platform::DosStateLoan loan(directories);
    loan.Announce(environment);
    platform::ChildSpec child{
        fs::path(PW_BUILD_DIR) / "pwcmd", {}, dir.path(), environment, loan.fd()};
    EXPECT_EQ(platform::SpawnAndWait(child, terminal.slave, terminal.slave, terminal.slave), 0);
    loan.TakeBack(directories);
    EXPECT_EQ(directories.CurrentHostDirectory(), c.hands_back ? dir.path() / "sub" : dir.path());
  }
}

// The state lent to the interpreter is its own: neither a program it runs
// nor the user's shell sees its descriptor or the variable naming it.
TEST(Interpreter, LentStateNeverReachesWhatItStarts) {
  TempDir dir;
  const std::string probe =
      "[ -e /proc/$$/fd/3 ] && echo descriptor; env | grep PWDOSSTATE; echo probed\n";
  WriteBytes(dir.path() / "probe.sh", "#!/bin/sh\n" + probe, true);
  for (const bool shell : {false, true}) {
    platform::Environment environment = test::TestEnvironment();
    environment.Set("SHELL", "/bin/sh");
    platform::DosDirectories directories(platform::DriveMap(environment), dir.path());
    const platform::DosStateLoan loan(directories);
    loan.Announce(environment);
    TempDir io;
    WriteBytes(io.path() / "in", shell ? probe : "");
    const int in = open((io.path() / "in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open((io.path() / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<std::string> tail =
        shell ? std::vector<std::string>{} : std::vector<std::string>{"/C", "probe.sh"};
    platform::ChildSpec child{fs::path(PW_BUILD_DIR) / "pwcmd", tail, dir.path(), environment,
                              loan.fd()};
    EXPECT_EQ(platform::SpawnAndWait(child, in, out, out), 0);
    close(in);
    close(out);
    EXPECT_EQ(ReadBytes(io.path() / "out"), "probed\n") << shell;
  }
}

// A SHELL that cannot be started is said, and a key awaited, before the
// program's menu comes back.
TEST(Interpreter, UnusableShellIsReported) {
  TempDir dir;
  platform::Environment environment = test::TestEnvironment();
  for (const std::string& shell : {std::string("/no/such/shell"), dir.path().string()}) {
    environment.Set("SHELL", shell);
    const Finished run = Interpret(dir.path(), {}, "k", environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.starts_with("Cannot start the shell " + shell + " (SHELL): "))
        << run.output;
    EXPECT_NE(run.output.find("Press any key to continue . . ."), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace pw
