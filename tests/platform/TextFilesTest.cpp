/*
 * Checks text files addressed by number: lines and comma or blank separated fields on the reading
 * side, lines and numbers on the writing side. Text is code page 437 in the program and UTF-8 on
 * the host, so both directions convert. Output to a regular file stays apart from the old content
 * until Close puts it in place, and a failed or abandoned save must leave the old file whole.
 * ReplacedFile extends the basic fixture with such an old file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <variant>

#include "support/Failures.h"
#include "support/Files.h"
#include "platform/TextFiles.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;
using test::NamesIn;
using test::ReadBytes;
using test::WriteBytes;

class TextFilesTest : public testing::Test {
 protected:
  // Opens a file holding the bytes as number 1 for reading.
  void OpenHolding(const std::string& bytes) {
    WriteBytes(file, bytes);
    files.Open(1, file, FileMode::kInput);
  }

  // The order of these members matters: file is built from dir, and files is destroyed first,
  // while the directory still exists.
  test::TempDir dir;
  fs::path file = dir.path() / "FILE.TXT";
  TextFiles files;
};

// CR LF counts as one end, a lone CR or LF as one too. So "one\rtwo\n\r\n" gives "one", "two" and
// an empty line, and "\r\n\n" gives two empty lines. An end at the very end of the file opens no
// further line, which the extra read after the loop proves.
TEST_F(TextFilesTest, LinesEndAtCarriageReturnOrLineFeed) {
  const struct {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},  // LF-only lines read like their CR LF twins
      {"one\r\ntwo", {"one", "two"}},  // the last line may lack its end
      {"one\rtwo\n\r\n", {"one", "two", ""}},
      {"\r\n\n", {"", ""}},
      {"  Directory of C:\\WORK  \r\n", {"  Directory of C:\\WORK  "}},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (const std::string& line : one.lines) EXPECT_EQ(files.ReadLine(1), line) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), "Input past end of file") << one.bytes;
    // The next case opens the same number and file again, which would fail with "File already
    // open" if this one were still open.
    files.Close(1);
  }
}

// A comma, blanks or a line end close a number, and blanks around a comma add no field: "  12  ,
// -5  " is two numbers. Ties round to even, so 2.5 gives 2 but 3.5 gives 4.
TEST_F(TextFilesTest, NumberFields) {
  const struct {
    const char* bytes;
    std::vector<int> numbers;
  } cases[] = {
      {" 7 \r\n 0 \r\n", {7, 0}},  // the colour file as it is written
      {"14,1", {14, 1}},           // two numbers on one line, a comma between
      {"1 2\r\n3", {1, 2, 3}},     // side by side, blanks between
      {"  12  ,  -5  \n", {12, -5}},
      {"2.5\r\n3.5\r\n", {2, 4}},  // halves to the even neighbour
      {"32767,-32768", {32767, -32768}},
      {",4", {0, 4}},  // an empty field is 0
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (int number : one.numbers) EXPECT_EQ(files.ReadNumber(1), number) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadNumber(1); }), "Input past end of file") << one.bytes;
    files.Close(1);
  }
}

// The range is that of a signed 16-bit integer, checked one step beyond either end. Blanks alone
// are the end of the file, unlike the empty field before a comma, which reads as 0. Trailing
// letters spoil the whole field: "12abc" does not read as 12.
TEST_F(TextFilesTest, NumbersThatCannotBeRead) {
  const struct {
    const char* bytes;
    const char* message;
  } cases[] = {
      {"32768\r\n", "Overflow"},
      {"-32769\r\n", "Overflow"},
      {"", "Input past end of file"},
      {"   ", "Input past end of file"},
      {"seven\r\n", "Type mismatch"},
      {"12abc\r\n", "Type mismatch"},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    EXPECT_EQ(FailureOf([&] { files.ReadNumber(1); }), one.message) << one.bytes;
    files.Close(1);
  }
}

// ReadNumber and ReadText move through the file from one shared position. An unquoted comma ends a
// text, so the fourth line yields two fields and the six entries take seven reads. Quotes keep
// both the comma and the line end, while blanks around an unquoted text are dropped.
TEST_F(TextFilesTest, SixFieldConfigurationFile) {
  OpenHolding(
      "1\r\n"
      "-2\r\n"
      "D:\\OTHER\\\r\n"
      "   plain text, with a comma\r\n"
      "\"quoted, with a comma\r\nand a line end\"  \r\n"
      "  last field  ");
  EXPECT_EQ(files.ReadNumber(1), 1);
  EXPECT_EQ(files.ReadNumber(1), -2);
  EXPECT_EQ(files.ReadText(1), "D:\\OTHER\\");
  EXPECT_EQ(files.ReadText(1), "plain text");
  EXPECT_EQ(files.ReadText(1), "with a comma");
  EXPECT_EQ(files.ReadText(1), "quoted, with a comma\r\nand a line end");
  EXPECT_EQ(files.ReadText(1), "last field");
  EXPECT_EQ(FailureOf([&] { files.ReadText(1); }), "Input past end of file");
}

// In "\"x\" , y" the comma belongs to the quoted field before it, so no empty text appears between
// x and y. An unclosed quote runs to the end of the file and keeps its comma.
TEST_F(TextFilesTest, TextFieldEdges) {
  const struct {
    const char* bytes;
    std::vector<std::string> texts;
  } cases[] = {
      {"\r\nnext\r\n", {"", "next"}},  // an empty line is an empty text
      {"a,b\nc", {"a", "b", "c"}},
      {"\"x\"y\r\n", {"x", "y"}},          // after the quote, the rest starts the next field
      {"\"x\" , y", {"x", "y"}},
      {"\"unclosed, quote", {"unclosed, quote"}},
      {"\xC3\xA9t\xC3\xA9", {"\x82t\x82"}},  // read from UTF-8 into code page 437
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (const std::string& text : one.texts) EXPECT_EQ(files.ReadText(1), text) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadText(1); }), "Input past end of file") << one.bytes;
    files.Close(1);
  }
}

// A number is written with a place for its sign in front and a blank behind: 7 becomes " 7 " and
// -3 becomes "-3 ". The one byte \xDB becomes the three UTF-8 bytes of a full block.
TEST_F(TextFilesTest, WritesLinesAndNumbersInHostText) {
  files.Open(2, file, FileMode::kOutput);
  files.WriteNumber(2, 7);
  files.WriteLine(2);
  files.WriteNumber(2, -3);
  files.WriteLine(2, "\xDB end");
  files.Write(2, "no line end");
  files.Close(2);
  EXPECT_EQ(ReadBytes(file), " 7 \r\n-3 \xE2\x96\x88 end\r\nno line end");
  files.Close(2);  // closing again does nothing
  files.Close(9);
}

TEST_F(TextFilesTest, OpenFailures) {
  fs::create_directory(dir.path() / "SUB");
  const struct {
    fs::path path;
    FileMode mode;
    const char* message;
  } cases[] = {
      {dir.path() / "MISSING.TXT", FileMode::kInput, "File not found"},
      {dir.path() / "NODIR" / "FILE.TXT", FileMode::kInput, "Path not found"},
      {dir.path() / "NODIR" / "FILE.TXT", FileMode::kOutput, "Path not found"},
      {dir.path() / "SUB", FileMode::kInput, "Path/File access error"},
      {dir.path() / "SUB", FileMode::kOutput, "Path/File access error"},
  };
  for (const auto& one : cases) {
    // Number 1 is reused without a Close, so a failed Open must leave it free.
    EXPECT_EQ(FailureOf([&] { files.Open(1, one.path, one.mode); }), one.message) << one.path;
  }
  // The refused output opens left no file behind.
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"SUB"});

  files.Open(1, file, FileMode::kOutput);
  EXPECT_EQ(FailureOf([&] { files.Open(1, file, FileMode::kInput); }), "File already open");
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), "Bad file mode");
  EXPECT_EQ(FailureOf([&] { files.Write(3, "x"); }), "Bad file number");
}

// The output file replaces the old one only when it is complete.
class ReplacedFile : public TextFilesTest {
 protected:
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a test can tell
  // that the old mode was carried over.
  ReplacedFile() {
    WriteBytes(file, "old\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
};

TEST_F(ReplacedFile, OldFileStaysUntilTheNewOneIsClosed) {
  files.Open(1, file, FileMode::kOutput);
  files.WriteLine(1, "new");
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  files.Close(1);
  EXPECT_EQ(ReadBytes(file), "new\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Leaving the inner scope destroys the object with its file still open. That drops the new text,
// so a caller who wants the output kept must call Close.
TEST_F(ReplacedFile, UnclosedFileIsDiscarded) {
  {
    TextFiles abandoned;
    abandoned.Open(1, file, FileMode::kOutput);
    abandoned.WriteLine(1, "half");
  }
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

// By default SIGXFSZ would kill the process at the limit; ignored, it lets the write fail with an
// error instead. The soft limit alone is lowered, so it can be raised again without privileges.
// Both settings are put back before the checks, since they hold for the whole process. The line
// takes 25 + 2 = 27 bytes, well over 8, and the failure must come from WriteLine itself.
TEST_F(ReplacedFile, WriteFailureLeavesTheOldFileWhole) {
  // The disk fills up after 8 bytes of any file this process writes.
  const auto old_signal = signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &small);
  files.Open(1, file, FileMode::kOutput);
  const std::string message = FailureOf([&] { files.WriteLine(1, "far more than eight bytes"); });
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_signal);

  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
  // This Close must not put the partial text in place.
  files.Close(1);  // the failed number is no longer open
  EXPECT_EQ(ReadBytes(file), "old\r\n");
}

// The new text must reach the file the link names. Replacing the link itself would leave a regular
// file at LINK.TXT and the old text in FILE.TXT.
TEST_F(ReplacedFile, SymbolicLinkIsWrittenThrough) {
  fs::create_symlink(file, dir.path() / "LINK.TXT");
  files.Open(1, dir.path() / "LINK.TXT", FileMode::kOutput);
  files.WriteLine(1, "new");
  files.Close(1);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.TXT"));
  EXPECT_EQ(ReadBytes(file), "new\r\n");
}

// The file itself stays writable; what is missing is the right to create an entry beside it.
// Permissions are restored before the checks so that the directory can be cleaned up.
TEST_F(ReplacedFile, ReadOnlyDirectoryRefusesTheNewFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into every directory";
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string message = FailureOf([&] { files.Open(1, file, FileMode::kOutput); });
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(message, "Path/File access error");
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

// Writes to /dev/full fail for lack of space. The last check shows that the device node was not
// replaced by a regular file.
TEST(TextFilesDevice, FullDeviceIsWrittenInPlaceAndFails) {
  TextFiles files;
  files.Open(1, "/dev/full", FileMode::kOutput);
  EXPECT_EQ(FailureOf([&] { files.WriteLine(1, "x"); }), "Disk full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace pw::platform
