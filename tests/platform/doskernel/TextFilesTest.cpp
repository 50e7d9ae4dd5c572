#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <variant>

#include "platform/doskernel/TextFiles.h"
#include "platform/host/HostRead.h"
#include "support/ChildProcess.h"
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

class TextFilesTest : public testing::Test {
 protected:
  // Opens a file holding the bytes as number 1 for reading.
  void OpenHolding(const std::string& bytes) {
    WriteBytes(file, bytes);
    files.Open(1, file, FileMode::kInput);
  }

  test::TempDir dir;
  fs::path file = dir.path() / "FILE.TXT";
  TextFiles files;
};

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
      {"one\r\ntwo\x1Athree\r\n", {"one", "two"}},  // a Ctrl-Z ends the file
      {"\x1A\r\nnothing\r\n", {}},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (const std::string& line : one.lines) EXPECT_EQ(files.ReadLine(1), line) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), "Input past end of file") << one.bytes;
    files.Close(1);
  }
}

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
      {",4", {0, 4}},            // an empty field is 0
      {"14\r\n1\x1A", {14, 1}},  // a value directly before a Ctrl-Z counts
      {"14\x1A\r\n1\r\n", {14}},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (int number : one.numbers) EXPECT_EQ(files.ReadNumber(1), number) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadNumber(1); }), "Input past end of file") << one.bytes;
    files.Close(1);
  }
}

TEST_F(TextFilesTest, NumbersThatCannotBeRead) {
  const struct {
    const char* bytes;
    const char* message;
  } cases[] = {
      {"32768\r\n", "Overflow"},      {"-32769\r\n", "Overflow"},
      {"", "Input past end of file"}, {"   ", "Input past end of file"},
      {"seven\r\n", "Type mismatch"}, {"12abc\r\n", "Type mismatch"},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    EXPECT_EQ(FailureOf([&] { files.ReadNumber(1); }), one.message) << one.bytes;
    files.Close(1);
  }
}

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

TEST_F(TextFilesTest, TextFieldEdges) {
  const struct {
    const char* bytes;
    std::vector<std::string> texts;
  } cases[] = {
      {"\r\nnext\r\n", {"", "next"}},  // an empty line is an empty text
      {"a,b\nc", {"a", "b", "c"}},
      {"\"x\"y\r\n", {"x", "y"}},  // after the quote, the rest starts the next field
      {"\"x\" , y", {"x", "y"}},
      {"\"unclosed, quote", {"unclosed, quote"}},
      {"\xC3\xA9t\xC3\xA9", {"\x82t\x82"}},  // read from UTF-8 into code page 437
      {"D:\\HOME\\\x1A\r\nfour", {"D:\\HOME\\"}},
      {"\"in \x1A quotes\"", {"in "}},
  };
  for (const auto& one : cases) {
    OpenHolding(one.bytes);
    for (const std::string& text : one.texts) EXPECT_EQ(files.ReadText(1), text) << one.bytes;
    EXPECT_EQ(FailureOf([&] { files.ReadText(1); }), "Input past end of file") << one.bytes;
    files.Close(1);
  }
}

TEST_F(TextFilesTest, LongLinesAndFieldsAreCutAt255Characters) {
  const std::string x300(300, 'x');
  const std::string x255(255, 'x');
  std::string e300;
  for (int i = 0; i < 300; ++i) e300 += "\xC3\xA9";  // two bytes each on the host
  OpenHolding(x300 + "\r\nnext\r\n");
  EXPECT_EQ(files.ReadLine(1), x255);
  EXPECT_EQ(files.ReadLine(1), "next");
  files.Close(1);
  OpenHolding(x300 + ",\"" + e300 + "\"," + x300 + "   \r\n7");
  EXPECT_EQ(files.ReadText(1), x255);
  EXPECT_EQ(files.ReadText(1), std::string(255, '\x82'));
  EXPECT_EQ(files.ReadText(1), x255);
  EXPECT_EQ(files.ReadNumber(1), 7);
}

TEST_F(TextFilesTest, ReadingStopsAtTheReadLimit) {
  WriteBytes(file, "12345\r\n67890\r\n");
  files.Open(1, file, FileMode::kInput, 10);
  EXPECT_EQ(files.ReadLine(1), "12345");
  EXPECT_EQ(files.ReadLine(1), "678");
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), "Input past end of file");
}

// Anything but a regular file is refused at once, and a huge file costs no
// more memory than a small one.
TEST_F(TextFilesTest, OddFilesAreReadSafely) {
  fs::create_directory(dir.path() / "SUB");
  ASSERT_EQ(mkfifo((dir.path() / "FIFO").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", dir.path() / "ZERO");
  WriteBytes(dir.path() / "SECRET", "7\r\n");
  fs::permissions(dir.path() / "SECRET", fs::perms::none);
  WriteBytes(file, "");
  fs::resize_file(file, 8 << 20);  // sparse: no real writes
  test::GiveToOrdinaryUser(dir.path());
  const std::pair<const char*, const char*> cases[] = {
      {"SUB", "Path/File access error"},
      {"FIFO", "Path/File access error"},
      {"ZERO", "Path/File access error"},
      {"SECRET", "Path/File access error"},
      {"FILE.TXT", ""},
  };
  for (const auto& [name, message] : cases) {
    const std::string failure = test::InChild(test::RunAs::kOrdinaryUser, [&, name = name] {
      TextFiles reader;
      return FailureOf([&] { reader.Open(1, dir.path() / name, FileMode::kInput); });
    });
    EXPECT_EQ(failure, message) << name;
  }

  // The whole huge file read line by line, in a child to see its memory.
  const std::string read = test::InChild(test::RunAs::kThisUser, [&] {
    TextFiles reader;
    reader.Open(2, file, FileMode::kInput, 1 << 16);  // the same work in little, for a fair start
    reader.ReadLine(2);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    reader.Open(1, file, FileMode::kInput);
    const std::size_t length = reader.ReadLine(1).size();
    const std::string end = FailureOf([&] { reader.ReadLine(1); });
    getrusage(RUSAGE_SELF, &after);
    const bool flat = after.ru_maxrss - before.ru_maxrss < 4 * 1024;  // kilobytes
    return std::to_string(length) + " " + end + (flat ? "" : " and memory grew");
  });
  EXPECT_EQ(read, "255 Input past end of file");
}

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
  ASSERT_EQ(mkfifo((dir.path() / "FIFO").c_str(), 0666), 0);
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
      {dir.path() / "FIFO", FileMode::kOutput, "Device I/O error"},  // nobody reads it
  };
  for (const auto& one : cases) {
    EXPECT_EQ(FailureOf([&] { files.Open(1, one.path, one.mode); }), one.message) << one.path;
  }
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"FIFO", "SUB"}));

  files.Open(1, file, FileMode::kOutput);
  EXPECT_EQ(FailureOf([&] { files.Open(1, file, FileMode::kInput); }), "File already open");
  EXPECT_EQ(FailureOf([&] { files.ReadLine(1); }), "Bad file mode");
  EXPECT_EQ(FailureOf([&] { files.Write(3, "x"); }), "Bad file number");
}

// The output file replaces the old one only when it is complete.
class ReplacedFile : public TextFilesTest {
 protected:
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

TEST_F(ReplacedFile, UnclosedFileIsDiscarded) {
  {
    TextFiles abandoned;
    abandoned.Open(1, file, FileMode::kOutput);
    abandoned.WriteLine(1, "half");
  }
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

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
  files.Close(1);  // the failed number is no longer open
  EXPECT_EQ(ReadBytes(file), "old\r\n");
}

TEST_F(ReplacedFile, SymbolicLinkIsWrittenThrough) {
  fs::create_symlink(file, dir.path() / "LINK.TXT");
  files.Open(1, dir.path() / "LINK.TXT", FileMode::kOutput);
  files.WriteLine(1, "new");
  files.Close(1);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.TXT"));
  EXPECT_EQ(ReadBytes(file), "new\r\n");
}

// In a directory with the sticky bit that everyone may write, a link is
// followed only when it is the saver's own or the directory owner's, as the
// kernel follows links there: a link another user planted is refused and the
// file it names stays whole.
TEST_F(ReplacedFile, LinkPlantedInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs links of other users";
  constexpr uid_t kPlanter = 4242, kDirectoryOwner = 4343;
  test::GiveToOrdinaryUser(dir.path());
  struct stat own;
  ASSERT_EQ(stat(file.c_str(), &own), 0);
  const uid_t saver = own.st_uid;
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chown(shared.c_str(), kDirectoryOwner, kDirectoryOwner), 0);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  struct Case {
    const char* name;
    uid_t link_owner;
    std::string message;
  };
  for (const Case& one :
       {Case{"planted", kPlanter, "Path/File access error"}, Case{"the saver's own", saver, ""},
        Case{"the directory owner's", kDirectoryOwner, ""}}) {
    SCOPED_TRACE(one.name);
    WriteBytes(file, "old\r\n");
    const fs::path link = shared / "COLOR.DAT";
    fs::remove(link);
    fs::create_symlink(file, link);
    ASSERT_EQ(lchown(link.c_str(), one.link_owner, one.link_owner), 0);
    const std::string message = test::InChild(test::RunAs::kOrdinaryUser, [&] {
      TextFiles saver;
      std::string failure = FailureOf([&] { saver.Open(1, link, FileMode::kOutput); });
      if (failure.empty()) failure = FailureOf([&] { saver.WriteLine(1, "new"); });
      if (failure.empty()) failure = FailureOf([&] { saver.Close(1); });
      return failure;
    });
    EXPECT_EQ(message, one.message);
    EXPECT_EQ(ReadBytes(file), one.message.empty() ? "new\r\n" : "old\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"COLOR.DAT"});
  }
}

// Where the directory takes no new file but the file may be written, the
// file is written in place, as one write at Close.
class WrittenInPlace : public ReplacedFile {
 protected:
  // Saves text into the file as an ordinary user, the directory read-only
  // (and, with sticky, owned by root and open to all, the file root's too:
  // only its owner could rename over it); the failure's message or "".
  std::string SaveAsOrdinaryUser(const std::string& text, bool sticky = false,
                                 rlim_t size_limit = RLIM_INFINITY) {
    const fs::perms others =
        sticky ? fs::perms::others_read | fs::perms::others_write : fs::perms::none;
    if (fs::exists(file)) fs::permissions(file, others, fs::perm_options::add);
    if (!sticky) test::GiveToOrdinaryUser(dir.path());
    fs::permissions(dir.path(), sticky ? fs::perms::all | fs::perms::sticky_bit
                                       : fs::perms::owner_read | fs::perms::owner_exec);
    const std::string message = test::InChild(test::RunAs::kOrdinaryUser, [&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{size_limit, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      TextFiles saver;
      std::string failure = FailureOf([&] { saver.Open(1, file, FileMode::kOutput); });
      if (failure.empty()) failure = FailureOf([&] { saver.WriteLine(1, text); });
      if (failure.empty()) failure = FailureOf([&] { saver.Close(1); });
      return failure;
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    return message;
  }
};

TEST_F(WrittenInPlace, ReadOnlyDirectoryWithAWritableFile) {
  const fs::perms permissions = fs::status(file).permissions();
  struct stat before;
  stat(file.c_str(), &before);
  EXPECT_EQ(SaveAsOrdinaryUser("new"), "");
  EXPECT_EQ(ReadBytes(file), "new\r\n");
  struct stat after;
  stat(file.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::status(file).permissions(), permissions);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
  // A longer and a shorter text both leave exactly what was written.
  EXPECT_EQ(SaveAsOrdinaryUser("a longer line than before"), "");
  EXPECT_EQ(ReadBytes(file), "a longer line than before\r\n");
  EXPECT_EQ(SaveAsOrdinaryUser("x"), "");
  EXPECT_EQ(ReadBytes(file), "x\r\n");
}

TEST_F(WrittenInPlace, StickyDirectoryWithAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  EXPECT_EQ(SaveAsOrdinaryUser("new", true), "");
  EXPECT_EQ(ReadBytes(file), "new\r\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_write, fs::perms::others_write);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

TEST_F(WrittenInPlace, FailureLeavesTheOldFileWhole) {
  // The disk fills up after 8 bytes: the first 8 are written over the old.
  EXPECT_EQ(SaveAsOrdinaryUser("far more than eight bytes", false, 8), "Disk full");
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

std::string ReadThroughTheProgram(const fs::path& file) {
  HostTextReader reader(file, kWholeFile);
  std::string text;
  for (; !reader.AtEnd(); reader.Advance()) text += reader.Peek();
  return text;
}

// Saves in place, killed at random instants a hundred times: the next
// reader finds the old or the new text whole, and the file holds it.
TEST_F(WrittenInPlace, KilledAtAnyInstantLeavesTheOldOrTheNewTextWhole) {
  std::string texts[2];
  for (int line = 0; line < 20000; ++line)
    texts[0] += "line " + std::to_string(line) + " of the first text\r\n";
  for (int line = 0; line < 12000; ++line)
    texts[1] += "the second text, line " + std::to_string(line) + "\r\n";
  WriteBytes(file, texts[0]);
  test::GiveToOrdinaryUser(dir.path());
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // The kills fall within the time of a few saves, however fast the build
  // runs them (a sanitizer's build is several times slower).
  const std::string one_save_us = test::InChild(test::RunAs::kOrdinaryUser, [&] {
    const auto start = std::chrono::steady_clock::now();
    TextFiles saver;
    saver.Open(1, file, FileMode::kOutput);
    saver.Write(1, texts[0]);
    saver.Close(1);
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
  });
  std::mt19937 random(23);
  std::uniform_int_distribution<int> pause_us(0, 3 * std::max(1, std::stoi(one_save_us)));
  int torn = 0;  // kills that left a save to be finished by the reader
  for (int kill = 0; kill < 100; ++kill) {
    SCOPED_TRACE(kill);
    const bool killed = test::KilledAfter(test::RunAs::kOrdinaryUser,
                                          std::chrono::microseconds(pause_us(random)), [&] {
                                            for (int save = 0;; ++save) {
                                              TextFiles saver;
                                              saver.Open(1, file, FileMode::kOutput);
                                              saver.Write(1, texts[(kill + save) % 2]);
                                              saver.Close(1);
                                            }
                                          });
    ASSERT_TRUE(killed);
    const std::string bytes = *ReadBytes(file);
    if (bytes != texts[0] && bytes != texts[1]) {
      ++torn;
      // One who may not write the file reads a whole text too, and leaves
      // the file as it is.
      const fs::perms permissions = fs::status(file).permissions();
      fs::permissions(file, fs::perms::owner_read);
      const std::string seen =
          test::InChild(test::RunAs::kOrdinaryUser, [&] { return ReadThroughTheProgram(file); });
      fs::permissions(file, permissions);
      EXPECT_TRUE(seen == texts[0] || seen == texts[1]) << seen.size() << " bytes";
      EXPECT_EQ(ReadBytes(file), bytes);
    }
    const std::string text = ReadThroughTheProgram(file);
    ASSERT_TRUE(text == texts[0] || text == texts[1]) << text.size() << " bytes";
    EXPECT_EQ(ReadBytes(file), text);
  }
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_GT(torn, 0) << "no kill came in the middle of a save";
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
}

TEST_F(WrittenInPlace, NoNewFileInAReadOnlyDirectory) {
  fs::remove(file);
  EXPECT_EQ(SaveAsOrdinaryUser("new"), "Path/File access error");
  EXPECT_TRUE(NamesIn(dir.path()).empty());
}

// A save killed before it is complete leaves the old file and nothing else.
TEST_F(ReplacedFile, KilledSaveLeavesTheOldFileAlone) {
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "written in place" : "replaced");
    test::GiveToOrdinaryUser(dir.path());
    if (read_only) fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const bool killed = test::KilledInChild(test::RunAs::kOrdinaryUser, [&](const auto& ready) {
      TextFiles saver;
      saver.Open(1, file, FileMode::kOutput);
      saver.WriteLine(1, "new");
      ready();
    });
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_TRUE(killed);
    EXPECT_EQ(ReadBytes(file), "old\r\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"FILE.TXT"});
  }
}

// What a save killed between naming its new version and renaming it left
// is removed by the next save, and nothing else is.
TEST_F(ReplacedFile, NextSaveRemovesWhatAKilledSaveLeft) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::vector<std::string> kept = {
      ".FILE.TXT.save-1-0",      // its process still runs
      ".FILE.TXT.save-" + dead,  // not a name of that kind
      ".FILE.TXT.save-" + dead + "-x",
      ".OTHER.TXT.save-" + dead + "-0",  // another file's
      "FILE.TXT.save-" + dead + "-0",
  };
  for (const std::string& name : kept) WriteBytes(dir.path() / name, "someone's\r\n");
  fs::create_directory(dir.path() / (".FILE.TXT.save-" + dead + "-1"));
  WriteBytes(dir.path() / (".FILE.TXT.save-" + dead + "-0"), "new\r\n");
  files.Open(1, file, FileMode::kOutput);
  files.WriteLine(1, "newer");
  files.Close(1);
  EXPECT_EQ(ReadBytes(file), "newer\r\n");
  std::vector<std::string> expected = kept;
  expected.push_back(".FILE.TXT.save-" + dead + "-1");
  expected.push_back("FILE.TXT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(dir.path()), expected);
}

TEST(TextFilesDevice, FullDeviceIsWrittenInPlaceAndFails) {
  TextFiles files;
  files.Open(1, "/dev/full", FileMode::kOutput);
  EXPECT_EQ(FailureOf([&] { files.WriteLine(1, "x"); }), "Disk full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace pw::platform
