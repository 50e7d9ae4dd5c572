/*
 * Checks the printer made for a PWLPT1 target, which may be a file, a device or, after a leading
 * "|", a shell command. Tests build one through PrinterOn, write raw bytes, then compare what
 * reached the target or the failure message. Making the printer is not expected to fail even for a
 * bad target; the failure comes out of Write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/Failures.h"
#include "support/Files.h"
#include "platform/Printer.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;
using test::FailureOf;
using test::ReadBytes;
using test::WriteBytes;

std::unique_ptr<Printer> PrinterOn(const std::string& target) {
  return MakeLpt1Printer(Environment({{"PWLPT1", target}, {"MARK", "set"}}));
}

TEST(Printer, PlainFileIsAppendedTo) {
  test::TempDir dir;
  const fs::path file = dir.path() / "lpt1.out";
  WriteBytes(file, "before|");
  const auto printer = PrinterOn(file.string());
  printer->Write("\x0c\r\n");
  // The length 4 keeps the NUL byte, at which a plain char pointer would end. The file then holds
  // 7 + 3 + 4 = 14 bytes.
  printer->Write(std::string("\r\n\0\xDB", 4));  // bytes as given, no conversion
  EXPECT_EQ(ReadBytes(file), std::string("before|\x0c\r\n\r\n\0\xDB", 14));
}

TEST(Printer, CommandReceivesEachWrite) {
  test::TempDir dir;
  const fs::path file = dir.path() / "spooled";
  // The command runs with the program's environment.
  const auto printer = PrinterOn("|cat >> '" + file.string() + "'; printf %s \"$MARK\" >> '" +
                                 file.string() + "'");
  printer->Write("\x0c\r\n");
  printer->Write("\r\n");
  // Two writes run the command twice, so "set" follows both texts.
  EXPECT_EQ(ReadBytes(file), "\x0c\r\nset\r\nset");
}

TEST(Printer, FailureMessages) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "no-reader";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The last case sends 1 MiB, more than a pipe holds by default, so the write cannot succeed
  // merely by filling the buffer.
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
  };
  for (const auto& one : cases) {
    const auto printer = PrinterOn(one.target);
    EXPECT_EQ(FailureOf([&] { printer->Write(one.bytes); }), one.message) << one.target;
  }
}

}  // namespace
}  // namespace pw::platform
