#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/machine/Printer.h"
#include "support/Failures.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;
using test::ReadBytes;
using test::WriteBytes;

using namespace std::chrono_literals;

// A short device time keeps the commands that never end quick to test.
std::unique_ptr<Printer> PrinterOn(const std::string& target) {
  return MakeLpt1Printer(Environment({{"PWLPT1", target}, {"MARK", "set"}}), 300ms);
}

TEST(Printer, PlainFileIsAppendedTo) {
  test::TempDir dir;
  const fs::path file = dir.path() / "lpt1.out";
  WriteBytes(file, "before|");
  const auto printer = PrinterOn(file.string());
  printer->Write("\x0c\r\n");
  printer->Write(std::string("\r\n\0\xDB", 4));  // bytes as given, no conversion
  EXPECT_EQ(ReadBytes(file), std::string("before|\x0c\r\n\r\n\0\xDB", 14));
}

TEST(Printer, CommandReceivesEachWrite) {
  test::TempDir dir;
  const fs::path file = dir.path() / "spooled";
  // The command runs with the program's environment.
  const auto printer =
      PrinterOn("|cat >> '" + file.string() + "'; printf %s \"$MARK\" >> '" + file.string() + "'");
  printer->Write("\x0c\r\n");
  printer->Write("\r\n");
  EXPECT_EQ(ReadBytes(file), "\x0c\r\nset\r\nset");
}

TEST(Printer, FailureMessages) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "no-reader";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string target;
    std::string bytes;
    const char* message;
  } cases[] = {
      {(dir.path() / "missing").string(), "\r\n", "Device timeout"},
      {(dir.path() / "no" / "dir").string(), "\r\n", "Device timeout"},
      {fifo.string(), "\r\n", "Device timeout"},  // nothing reads it: no wait
      {"/dev/full", "\r\n", "Device I/O error"},
      {"|exit 3", "\r\n", "Device I/O error"},
      {"|exec 0<&-", std::string(1 << 20, 'x'), "Device I/O error"},  // took nothing
      // Not done within the device's time: never ends, or never reads.
      {"|yes", "\r\n", "Device timeout"},
      {"|sleep 100", std::string(1 << 20, 'x'), "Device timeout"},
  };
  for (const auto& one : cases) {
    const auto printer = PrinterOn(one.target);
    EXPECT_EQ(FailureOf([&] { printer->Write(one.bytes); }), one.message) << one.target;
  }
}

// A command that is not done in time is ended with everything it started,
// also what ignores the hang-up.
TEST(Printer, CommandOutOfTimeIsEndedWithItsGroup) {
  test::TempDir dir;
  const fs::path pids = dir.path() / "pids";
  const auto printer =
      PrinterOn("|trap '' HUP; sleep 100 & echo $$ $! > '" + pids.string() + "'; wait");
  EXPECT_EQ(FailureOf([&] { printer->Write("\r\n"); }), "Device timeout");
  pid_t shell = 0, sleeper = 0;
  std::ifstream(pids) >> shell >> sleeper;
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(test::Ends(sleeper));
  EXPECT_FALSE(test::Lives(shell));
}

// A command that took the bytes and ended may leave a job of its own in
// the background; it ends with the printer, as the program ends, also when
// it ignores the hang-up.
TEST(Printer, BackgroundJobOfACommandEndsWithThePrinter) {
  test::TempDir dir;
  const fs::path pids = dir.path() / "pids";
  auto printer = PrinterOn("|cat >/dev/null; (trap '' HUP; exec sleep 100) & echo $! > '" +
                           pids.string() + "'");
  printer->Write("\r\n");
  pid_t job = 0;
  std::ifstream(pids) >> job;
  ASSERT_GT(job, 0);
  EXPECT_TRUE(test::Lives(job));
  printer.reset();
  EXPECT_TRUE(test::Ends(job));
}

}  // namespace
}  // namespace pw::platform
