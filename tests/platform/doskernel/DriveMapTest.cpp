/*
 * Checks the translation between DOS paths and host paths, with drives C: and D: placed on two
 * directories of a temporary tree. A DriveMap built from an Environment supplies the drive roots,
 * and DosDirectories adds a current directory for each drive and resolves names against it. The
 * tests go from plain lookups to changes of directory and drive, then to spelling in code page 437
 * and to handing the whole state over as bytes. Failed operations are checked twice where it
 * matters: for their message, and for leaving the current directory as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/doskernel/DosStateHandOver.h"
#include "platform/doskernel/DriveMap.h"
#include "platform/runtime/CodePage437.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;

// Drive C: on c/ with c/Work/Sub, drive D: on d/ with d/DATA/Reports; the
// program starts in c/Work.
class Drives : public testing::Test {
 protected:
  Drives() {
    fs::create_directories(c / "Work" / "Sub");
    fs::create_directories(d / "DATA" / "Reports");
    test::WriteBytes(c / "Work" / "Notes.TXT", "x");
  }

  // Each call makes a new DriveMap and new current directories, so objects started in one test do
  // not influence each other.
  DosDirectories Start(const fs::path& host_start) {
    return DosDirectories(DriveMap(environment), host_start);
  }

  test::TempDir dir;
  fs::path c = dir.path() / "c";
  fs::path d = dir.path() / "d";
  // Built from c and d, so it has to be declared after them. The root of D: carries a trailing
  // slash here, while the expected paths are written without it.
  Environment environment{{{"PWDRIVE_C", c.string()}, {"PWDRIVE_D", d.string() + "/"}}};
};

TEST_F(Drives, DosPathsResolveToHostPaths) {
  const DosDirectories directories = Start(c / "Work");
  const struct {
    const char* dos;
    fs::path host;
  } cases[] = {
      {"", c / "Work"},
      {"Sub", c / "Work" / "Sub"},
      {"sub", c / "Work" / "Sub"},  // case-insensitive match
      {"notes.txt", c / "Work" / "Notes.TXT"},
      {"\\WORK\\SUB\\new.txt", c / "Work" / "Sub" / "new.txt"},  // missing name kept as given
      {"NEW\\deeper", c / "Work" / "NEW" / "deeper"},
      {"/work/./sub", c / "Work" / "Sub"},  // slashes and "."
      {"..\\..\\..\\Work", c / "Work"},     // never above the root
      {"\\", c},
      {"C:", c / "Work"},
      {"c:Sub", c / "Work" / "Sub"},
      {"D:\\data", d / "DATA"},                     // D: mapped with a trailing slash
      {"d:DATA\\reports", d / "DATA" / "Reports"},  // relative to D:'s current directory
      {"D:\\DATA\\..\\data\\.", d / "DATA"},
      {"direct\xDB.txt", c / "Work" / "direct\u2588.txt"},  // code page 437 to UTF-8
  };
  for (const auto& one : cases) {
    EXPECT_EQ(directories.HostPath(one.dos), one.host) << one.dos;
  }
  // A letter without a mapping raises a failure; it does not fall back to the current drive.
  EXPECT_EQ(FailureOf([&] { directories.HostPath("E:\\X"); }), "Path not found");
}

TEST_F(Drives, EachDriveKeepsItsOwnCurrentDirectory) {
  DosDirectories directories = Start(c / "Work");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work");
  EXPECT_EQ(directories.CurrentDirectory('D'), "\\");

  // Naming another drive changes only that drive's directory: C: stays current, so "file" still
  // resolves in C:\Work while "D:reports" now starts from D:\DATA.
  directories.ChangeDirectory("d:\\data\\");
  EXPECT_EQ(directories.CurrentDrive(), 'C');
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work");
  EXPECT_EQ(directories.CurrentDirectory('d'), "\\DATA");
  EXPECT_EQ(directories.HostPath("D:reports"), d / "DATA" / "Reports");
  EXPECT_EQ(directories.HostPath("file"), c / "Work" / "file");

  directories.ChangeDirectory("D:REPORTS");  // relative to D:\DATA, host case kept
  EXPECT_EQ(directories.CurrentDirectory('D'), "\\DATA\\Reports");

  directories.ChangeDirectory("sub");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work\\Sub");
  EXPECT_EQ(directories.CurrentHostDirectory(), c / "Work" / "Sub");
  // Two steps up from C:\Work\Sub already reach the root; the third has no further effect.
  directories.ChangeDirectory("..\\..\\..");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  directories.ChangeDirectory("Work");
  directories.ChangeDirectory("C:\\");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  directories.ChangeDirectory("Work");
  directories.ChangeDirectory("\\");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  // None of the moves on C: above has touched the directory remembered for D:.
  EXPECT_EQ(directories.CurrentDirectory('D'), "\\DATA\\Reports");
}

TEST_F(Drives, FailedChangeOfDirectoryKeepsTheCurrentOne) {
  DosDirectories directories = Start(c / "Work");
  // "Sub\MISSING\DEEP" begins with a directory that exists, so a change that moved step by step
  // would leave C:\Work before failing. The path through Notes.TXT fails because a file cannot be
  // a parent.
  for (const char* bad :
       {"", "MISSING", "Notes.TXT", "Sub\\MISSING\\DEEP", "E:\\", "Notes.TXT\\Sub"}) {
    EXPECT_EQ(FailureOf([&] { directories.ChangeDirectory(bad); }), "Path not found") << bad;
    EXPECT_EQ(directories.CurrentFullName(), "C:\\Work") << bad;
  }
}

TEST_F(Drives, DirectoryThatCannotBeEnteredIsAnAccessError) {
  // Permission bits do not stop root, so the expected failure could not occur; the skip comes
  // before any rights are changed.
  if (geteuid() == 0) GTEST_SKIP() << "root enters every directory";
  DosDirectories directories = Start(c / "Work");
  fs::permissions(c / "Work" / "Sub", fs::perms::none);
  EXPECT_EQ(FailureOf([&] { directories.ChangeDirectory("Sub"); }), "Path/File access error");
  // EXPECT lets the test continue after a mismatch, so the rights are restored in that case too.
  fs::permissions(c / "Work" / "Sub", fs::perms::owner_all);
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work");
}

TEST_F(Drives, StartIsOnTheDeepestDriveHoldingTheStartDirectory) {
  // The last case maps D: to this link but starts in the real directory, so a plain comparison of
  // path text would not find D: as its drive.
  fs::create_directory_symlink(d, dir.path() / "link");
  // With C: on c and E: on c/Work, a start in c/Work/Sub lies on both; E: is deeper and wins,
  // giving E:\Sub. When C: and D: share one root the result is C:, although D: is listed first.
  const struct {
    Environment environment;
    fs::path start;
    const char* full_name;
  } cases[] = {
      {Environment({{"PWDRIVE_C", c.string()}}), c, "C:\\"},
      {Environment({{"PWDRIVE_C", c.string()}}), c / "Work" / "Sub", "C:\\Work\\Sub"},
      {Environment({{"PWDRIVE_C", c.string()}}), d / "DATA", "D:\\"},  // no drive held it: its own
      {Environment({{"PWDRIVE_C", c.string()}, {"PWDRIVE_E", (c / "Work").string()}}),
       c / "Work" / "Sub", "E:\\Sub"},
      {Environment({{"PWDRIVE_D", c.string()}, {"PWDRIVE_C", c.string()}}), c / "Work", "C:\\Work"},
      {Environment({{"PWDRIVE_C", c.string()}, {"PWDRIVE_D", (dir.path() / "link").string()}}),
       d / "DATA", "D:\\DATA"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(DosDirectories(DriveMap(one.environment), one.start).CurrentFullName(), one.full_name)
        << one.start;
  }
  // Without PWDRIVE_C drive C: is the host root.
  EXPECT_EQ(Start(c / "Work").Drives().Root('c'), c);
  const DosDirectories host_root(DriveMap(Environment()), c / "Work");
  EXPECT_EQ(host_root.CurrentFullName(), test::DosPathOf(c / "Work"));
  // The DOS path holds "work" and "SUB", yet the result carries the host's own case, Work and Sub.
  EXPECT_EQ(host_root.HostPath(test::DosPathOf(c / "work" / "SUB")), c / "Work" / "Sub");
}

TEST_F(Drives, DosNamesOfHostPaths) {
  const DosDirectories directories = Start(c);
  EXPECT_EQ(directories.DosName(c), "C:\\");
  EXPECT_EQ(directories.DosName(d / "DATA" / "Reports"), "D:\\DATA\\Reports");
  EXPECT_EQ(directories.DosName(c / "Work" / "direct\u2588.txt"), "C:\\Work\\direct\xDB.txt");
  // The parent of both roots lies on neither drive, so it has no DOS name and the result is empty.
  EXPECT_EQ(directories.DosName(dir.path()), std::nullopt);
}

// Host names as DOS spells them: what code page 437 has as itself, the
// rest (and the backslash, and every control character) as "?".
TEST(DosSpelling, KeepsWhatTheCodePageHasAndSubstitutesTheRest) {
  const struct {
    std::string host, dos;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"caf\xC3\xA9 \xC3\x84", "caf\x82 \x8E"},  // é, Ä
      {"\xE2\x98\xBA\xE2\x8C\x82", "\x01\x7F"},  // ☺ and ⌂, glyphs of codes 1 and 127
      {"\xD0\x94\xD0\xBE\xD0\xBA", "???"},       // Cyrillic
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},        // CJK
      {"emoji\xF0\x9F\x98\x80", "emoji?"},
      {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "za?\xA2??"},  // ż ó ł ć
      {"bad\xFF\xFE", "bad??"},                             // no UTF-8
      {"over\xC0\xAFlong", "over??long"},                   // "/" in two bytes is no "/"
      {"ctl\x01\x1B[2J\x7F", "ctl??[2J?"},                  // C0 and DEL
      {"c1\xC2\x9B"
       "2J",
       "c1?2J"},  // C1
      {"back\\slash", "back?slash"},
      {"a>b|c<d\"e f", "a>b|c<d\"e f"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(DosSpelling(one.host), one.dos) << one.host;
    // Only spellings without "?" can be turned back, since many different host characters end up
    // as that same mark.
    if (one.dos.find('?') == std::string::npos) {
      EXPECT_EQ(HostSpelling(one.dos), one.host);
    }
  }
  // Folding works on code page bytes, not on UTF-8: 82 (é) becomes 90 (É), just as "a" becomes
  // "A".
  EXPECT_EQ(FoldCase(std::string("a\x82\x87\x94\xE5z")), "A\x90\x80\x99\xE4Z");
}

// A DOS name finds its host entry by spelling: exactly, else without regard
// to case; of entries spelt alike the start directory's side wins, else the
// first in byte order.
TEST_F(Drives, DosNamesFindTheirHostEntries) {
  const fs::path top = c / "Work";
  for (const char* name : {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE4\xB8\xAD\xE5\x9B\xBD",
                           "\xC3\xA9t\xC3\xA9", "bad\xFF", "a>b"}) {
    fs::create_directories(top / name / "in");
  }
  const DosDirectories from_top = Start(top);
  const struct {
    const char* dos;
    fs::path host;
  } cases[] = {
      {"??", top / "\xE4\xB8\xAD\xE5\x9B\xBD"},  // 中国 comes before 日本
      {"??\\IN", top / "\xE4\xB8\xAD\xE5\x9B\xBD" / "in"},
      {"\x90T\x90", top / "\xC3\xA9t\xC3\xA9"},  // ÉTÉ finds été
      {"BAD?", top / "bad\xFF"},
      {"A>B", top / "a>b"},
      {"???", top / "???"},  // nothing spelt so: a new name
  };
  for (const auto& one : cases) EXPECT_EQ(from_top.HostPath(one.dos), one.host) << one.dos;
  EXPECT_EQ(from_top.DosName(top / "bad\xFF" / "in"), "C:\\Work\\bad?\\in");

  // Started in 日本, its spelling leads back there, and so does quitting.
  DosDirectories from_second = Start(top / "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(from_second.CurrentFullName(), "C:\\Work\\??");
  from_second.ChangeDirectory("\\WORK");
  EXPECT_EQ(from_second.HostPath("??"), top / "\xE6\x97\xA5\xE6\x9C\xAC");
  from_second.ChangeDirectory("C:\\Work\\??\\in");
  EXPECT_EQ(from_second.CurrentHostDirectory(), top / "\xE6\x97\xA5\xE6\x9C\xAC" / "in");
}

TEST_F(Drives, LostStartDirectoryAndChangesOfDrive) {
  // An empty start path leaves no current directory, so relative names fail, while a path from the
  // root still resolves. A successful ChangeDirectory gives the object a current directory again.
  DosDirectories lost = Start("");
  EXPECT_EQ(FailureOf([&] { lost.CurrentHostDirectory(); }), "Path not found");
  EXPECT_EQ(FailureOf([&] { lost.HostPath("file"); }), "Path not found");
  EXPECT_EQ(lost.HostPath("\\Work"), c / "Work");
  lost.ChangeDirectory("\\Work");
  EXPECT_EQ(lost.CurrentHostDirectory(), c / "Work");

  DosDirectories directories = Start(c / "Work");
  directories.ChangeDrive('d');
  EXPECT_EQ(directories.CurrentFullName(), "D:\\");
  EXPECT_EQ(FailureOf([&] { directories.ChangeDrive('Q'); }), "Invalid drive specification");
  EXPECT_TRUE(directories.Follow(c / "Work" / "Sub"));
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work\\Sub");
  EXPECT_FALSE(directories.Follow(dir.path()));                // on no drive
  EXPECT_FALSE(directories.Follow(c / "Work" / "Notes.TXT"));  // no directory
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work\\Sub");
}

TEST(DosPath, SplitsDriveRootAndNames) {
  // A drive of 0 means that the path names none. Repeated separators produce no empty names, and
  // ".." is kept as an ordinary name, so splitting does not resolve it. In "1:\X" the backslash
  // comes after a name, which is why the path is not absolute.
  const struct {
    const char* path;
    char drive;
    bool absolute;
    std::vector<std::string> names;
  } cases[] = {
      {"", 0, false, {}},
      {"\\", 0, true, {}},
      {"d:", 'D', false, {}},
      {"C:\\WORK\\", 'C', true, {"WORK"}},
      {"a\\\\b/c", 0, false, {"a", "b", "c"}},
      {"D:..\\X", 'D', false, {"..", "X"}},
      {"1:\\X", 0, false, {"1:", "X"}},  // no drive letter before the colon
  };
  for (const auto& one : cases) {
    const DosPathParts parts = SplitDosPath(one.path);
    EXPECT_EQ(parts.drive, one.drive) << one.path;
    EXPECT_EQ(parts.absolute, one.absolute) << one.path;
    EXPECT_EQ(parts.names, one.names) << one.path;
  }
}

// The state lent to the interpreter comes back as it went; what is no state,
// or names what the program does not have, changes nothing.
TEST_F(Drives, StateHandedOverComesBackWhole) {
  DosDirectories directories = Start(c / "Work");
  directories.ChangeDirectory("D:\\DATA\\Reports");
  const DosState state = directories.state();
  const auto decoded = DecodeDosState(EncodeDosState(state));
  // ASSERT stops the test here, because the next step dereferences the decoded value.
  ASSERT_TRUE(decoded);
  DosDirectories other = Start(c);
  ASSERT_TRUE(other.TakeState(*decoded));
  EXPECT_EQ(other.CurrentFullName(), "C:\\Work");
  EXPECT_EQ(other.CurrentDirectory('D'), "\\DATA\\Reports");

  // Explicit lengths are needed where a string contains NUL bytes; without them it would end at
  // the first one.
  for (const std::string& bytes :
       {std::string(""), std::string("PWDOS1"), std::string("PWDOS1\0=C", 8),
        std::string("PWDOS1\0DC\0", 10), std::string("other\0=C\0", 9)}) {
    EXPECT_FALSE(DecodeDosState(bytes)) << bytes;
  }
  DosState outside = state;
  outside.directories['C'] = fs::path("../..");
  EXPECT_FALSE(other.TakeState(outside));
  // Copied afresh so that the drive without a mapping is the only thing wrong in this attempt.
  outside = state;
  outside.drive = 'Q';
  EXPECT_FALSE(other.TakeState(outside));
  // Both refused states leave the directory set by the earlier, accepted one in place.
  EXPECT_EQ(other.CurrentFullName(), "C:\\Work");
}

}  // namespace
}  // namespace pw::platform
