/*
 * Exercises a Dos object against real host files: environment values, opening and deleting by DOS
 * name, changing directory and ending the program. Each test gets a new fixture with its own
 * temporary tree, so what one test creates is not seen by the next. Actions go in through DOS
 * names, and results are mostly checked on the host side or through the message of the raised
 * failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/doskernel/Dos.h"
#include "platform/host/ProcessEnvironment.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;
using test::NamesIn;
using test::ReadBytes;
using test::WriteBytes;

// A DOS whose drive C: is a temporary directory, started in C:\WORK.
class DosTest : public testing::Test {
 protected:
  // Runs after the members are built, so dos receives the path of WORK before that directory
  // exists on the host.
  DosTest() { fs::create_directories(work); }

  // Declared first because work and dos are both initialised from its path.
  test::TempDir dir;
  fs::path work = dir.path() / "WORK";
  Dos dos{Environment({{"PWDRIVE_C", dir.path().string()},
                       {"PAPRWREN", "C:\\T\xC3\xB6ols\xE2\x96\x88"},
                       {"EMPTY", ""}}),
          work};
};

TEST_F(DosTest, EnvironmentValuesComeInCodePage437) {
  // The UTF-8 pair C3 B6 becomes the single byte 94, and E2 96 88 becomes DB; env() below still
  // gives the UTF-8 text.
  EXPECT_EQ(dos.GetEnv("PAPRWREN"), "C:\\T\x94ols\xDB");
  EXPECT_EQ(dos.GetEnv("EMPTY"), "");
  EXPECT_EQ(dos.GetEnv("paprwren"), std::nullopt);  // names compared exactly
  EXPECT_EQ(dos.env().Get("PAPRWREN"), "C:\\T\xC3\xB6ols\xE2\x96\x88");

  setenv("PW_TEST_SETTING", "a=b", 1);
  EXPECT_EQ(ProcessEnvironment().Get("PW_TEST_SETTING"), "a=b");
  unsetenv("PW_TEST_SETTING");
}

TEST_F(DosTest, FilesOpenedByDosNameInTheCurrentDirectory) {
  dos.Open(1, "direct\xDB.txt", FileMode::kOutput);
  dos.files().WriteLine(1, "Directory of C:\\WORK");
  dos.files().Close(1);
  EXPECT_EQ(ReadBytes(work / "direct\u2588.txt"), "Directory of C:\\WORK\r\n");

  dos.Open(1, "C:\\work\\DIRECT\xDB.TXT", FileMode::kInput);
  EXPECT_EQ(dos.files().ReadLine(1), "Directory of C:\\WORK");
  dos.files().Close(1);

  dos.ChangeDirectory("C:\\");
  dos.Open(2, "COLOR.DAT", FileMode::kOutput);
  dos.files().Close(2);
  EXPECT_TRUE(fs::exists(dir.path() / "COLOR.DAT"));
  EXPECT_EQ(dos.directories().CurrentFullName(), "C:\\");
}

TEST_F(DosTest, DeleteFile) {
  WriteBytes(work / "PAPRWREN.CFG", "1\r\n");
  dos.DeleteFile("paprwren.cfg");
  EXPECT_FALSE(fs::exists(work / "PAPRWREN.CFG"));

  WriteBytes(work / "LOCKED.CFG", "1\r\n");
  // POSIX lets a read-only file be unlinked when its directory is writable, so the host alone
  // would not refuse this one.
  fs::permissions(work / "LOCKED.CFG", fs::perms::owner_read);
  fs::create_directory(work / "SUB");
  const struct {
    const char* dos_path;
    const char* message;
  } cases[] = {
      {"PAPRWREN.CFG", "File not found"},
      {"C:\\NODIR\\PAPRWREN.CFG", "Path not found"},
      {"E:\\PAPRWREN.CFG", "Path not found"},
      {"LOCKED.CFG", "Path/File access error"},  // read-only
      {"SUB", "Path/File access error"},
  };
  // The first case relies on the successful delete above having removed PAPRWREN.CFG.
  for (const auto& one : cases) {
    EXPECT_EQ(FailureOf([&] { dos.DeleteFile(one.dos_path); }), one.message) << one.dos_path;
  }
  EXPECT_EQ(NamesIn(work), (std::vector<std::string>{"LOCKED.CFG", "SUB"}));
}

TEST_F(DosTest, ChangeDirectoryMessages) {
  WriteBytes(work / "FILE.TXT", "");
  for (const char* bad : {"", "NOWHERE", "FILE.TXT", "Q:\\"}) {
    EXPECT_EQ(FailureOf([&] { dos.ChangeDirectory(bad); }), "Path not found") << bad;
  }
  dos.ChangeDirectory("..");
  EXPECT_EQ(dos.directories().CurrentFullName(), "C:\\");
  // From the root, "work" matches the existing WORK, while "x" has no entry and stays as typed.
  EXPECT_EQ(dos.HostPath("work\\x"), work / "x");
}

TEST_F(DosTest, EndProgramThrowsTheStatus) {
  try {
    dos.EndProgram(3);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
    return;
  }
  ADD_FAILURE() << "EndProgram returned";
}

}  // namespace
}  // namespace pw::platform
