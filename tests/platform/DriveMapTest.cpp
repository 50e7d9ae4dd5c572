/*
 * Checks how DOS paths and host paths are turned into each other over a small directory tree made
 * afresh for each test. The drives come from PWDRIVE_ variables in an Environment; a DriveMap is
 * built from it, and DosDirectories adds a current directory for each drive. Most tests change
 * directories or resolve names and compare the result with the tree on disk. The last one needs no
 * files, since it only splits path strings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/Failures.h"
#include "support/Files.h"
#include "platform/DriveMap.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;

// Drive C: on c/ with c/Work/Sub, drive D: on d/ with d/DATA/Reports; the
// program starts in c/Work.
class Drives : public testing::Test {
 protected:
  // The members are initialised in the order they are declared, so dir must stay before c and d,
  // and those before environment. The names mix upper and lower case so that a match that respects
  // case would fail.
  Drives() {
    fs::create_directories(c / "Work" / "Sub");
    fs::create_directories(d / "DATA" / "Reports");
    test::WriteBytes(c / "Work" / "Notes.TXT", "x");
  }

  // Each call gives an independent object with its own current directories, built from the
  // fixture's two drives.
  DosDirectories Start(const fs::path& host_start) {
    return DosDirectories(DriveMap(environment), host_start);
  }

  test::TempDir dir;
  fs::path c = dir.path() / "c";
  fs::path d = dir.path() / "d";
  Environment environment{{{"PWDRIVE_C", c.string()}, {"PWDRIVE_D", d.string() + "/"}}};
};

TEST_F(Drives, DosPathsResolveToHostPaths) {
  // Being const, it also shows that resolving a path moves no current directory.
  const DosDirectories directories = Start(c / "Work");
  const struct {
    const char* dos;
    fs::path host;
  } cases[] = {
      {"", c / "Work"},
      {"Sub", c / "Work" / "Sub"},
      {"sub", c / "Work" / "Sub"},                         // case-insensitive match
      {"notes.txt", c / "Work" / "Notes.TXT"},
      {"\\WORK\\SUB\\new.txt", c / "Work" / "Sub" / "new.txt"},  // missing name kept as given
      {"NEW\\deeper", c / "Work" / "NEW" / "deeper"},
      {"/work/./sub", c / "Work" / "Sub"},                 // slashes and "."
      {"..\\..\\..\\Work", c / "Work"},                    // never above the root
      {"\\", c},
      {"C:", c / "Work"},
      {"c:Sub", c / "Work" / "Sub"},
      {"D:\\data", d / "DATA"},                            // D: mapped with a trailing slash
      {"d:DATA\\reports", d / "DATA" / "Reports"},         // relative to D:'s current directory
      {"D:\\DATA\\..\\data\\.", d / "DATA"},
      {"direct\xDB.txt", c / "Work" / "direct\u2588.txt"},  // code page 437 to UTF-8
  };
  for (const auto& one : cases) {
    EXPECT_EQ(directories.HostPath(one.dos), one.host) << one.dos;
  }
  // A missing file name resolves, but a drive without a mapping has no root to start from and
  // fails.
  EXPECT_EQ(FailureOf([&] { directories.HostPath("E:\\X"); }), "Path not found");
}

TEST_F(Drives, EachDriveKeepsItsOwnCurrentDirectory) {
  DosDirectories directories = Start(c / "Work");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work");
  // The program starts on C:, so D: begins at its root.
  EXPECT_EQ(directories.CurrentDirectory('D'), "\\");

  // Naming another drive changes that drive's directory only; the current drive stays C:, as in
  // DOS.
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
  // Two steps up from C:\Work\Sub reach the root, and the third stays there.
  directories.ChangeDirectory("..\\..\\..");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  directories.ChangeDirectory("Work");
  directories.ChangeDirectory("C:\\");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  directories.ChangeDirectory("Work");
  directories.ChangeDirectory("\\");
  EXPECT_EQ(directories.CurrentFullName(), "C:\\");
  // None of the changes on C: has touched D:.
  EXPECT_EQ(directories.CurrentDirectory('D'), "\\DATA\\Reports");
}

TEST_F(Drives, FailedChangeOfDirectoryKeepsTheCurrentOne) {
  DosDirectories directories = Start(c / "Work");
  // An empty path names the current directory for HostPath but is an error here. In
  // Sub\MISSING\DEEP the first part exists, so a change made step by step would be left in Sub.
  // All the cases share one object, so such a leftover would show.
  for (const char* bad : {"", "MISSING", "Notes.TXT", "Sub\\MISSING\\DEEP", "E:\\",
                          "Notes.TXT\\Sub"}) {
    EXPECT_EQ(FailureOf([&] { directories.ChangeDirectory(bad); }), "Path not found") << bad;
    EXPECT_EQ(directories.CurrentFullName(), "C:\\Work") << bad;
  }
}

TEST_F(Drives, DirectoryThatCannotBeEnteredIsAnAccessError) {
  // Permission bits do not stop root, so the expected failure could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root enters every directory";
  DosDirectories directories = Start(c / "Work");
  fs::permissions(c / "Work" / "Sub", fs::perms::none);
  EXPECT_EQ(FailureOf([&] { directories.ChangeDirectory("Sub"); }), "Path/File access error");
  // Restored before the test ends so that the directory can be read and cleared again. The check
  // above is an EXPECT, which lets this line run even when it fails.
  fs::permissions(c / "Work" / "Sub", fs::perms::owner_all);
  EXPECT_EQ(directories.CurrentFullName(), "C:\\Work");
}

TEST_F(Drives, StartIsOnTheDeepestDriveHoldingTheStartDirectory) {
  fs::create_directory_symlink(d, dir.path() / "link");
  // Drive E: lies inside C:'s tree and wins as the deeper root. With equal roots C: wins, although
  // D: is listed first. The last case reaches d through a link while the start uses the real path,
  // so links must be followed before comparing.
  const struct {
    Environment environment;
    fs::path start;
    const char* full_name;
  } cases[] = {
      {Environment({{"PWDRIVE_C", c.string()}}), c, "C:\\"},
      {Environment({{"PWDRIVE_C", c.string()}}), c / "Work" / "Sub", "C:\\Work\\Sub"},
      {Environment({{"PWDRIVE_C", c.string()}}), d / "DATA", "C:\\"},  // no drive holds it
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
  // The drive root is the host root here, so the ignored case has to be put right deep inside a
  // long path.
  EXPECT_EQ(host_root.HostPath(test::DosPathOf(c / "work" / "SUB")), c / "Work" / "Sub");
}

TEST_F(Drives, DosNamesOfHostPaths) {
  const DosDirectories directories = Start(c);
  EXPECT_EQ(directories.DosName(c), "C:\\");
  EXPECT_EQ(directories.DosName(d / "DATA" / "Reports"), "D:\\DATA\\Reports");
  EXPECT_EQ(directories.DosName(c / "Work" / "direct\u2588.txt"), "C:\\Work\\direct\xDB.txt");
  // The parent of both drive roots lies on neither drive, so it has no DOS name.
  EXPECT_EQ(directories.DosName(dir.path()), std::nullopt);
}

TEST(DosPath, SplitsDriveRootAndNames) {
  // The drive is 0 when none is given and otherwise upper case. Doubled and trailing separators
  // add no empty names, and ".." is kept as a name, not resolved.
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

}  // namespace
}  // namespace pw::platform
