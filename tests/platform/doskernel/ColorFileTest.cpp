#include <gtest/gtest.h>

#include "platform/doskernel/ColorFile.h"
#include "support/Files.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

using test::ReadBytes;

// The writer and the reader of COLOR.DAT agree on its bytes (the reader's
// rules are tried through LoadColors).
TEST(ColorFile, WrittenPairReadsBack) {
  test::TempDir dir;
  Dos dos{Environment({{"PWDRIVE_C", dir.path().string()}}), dir.path()};

  WriteColorFile(dos, "C:\\", 14, 1);
  EXPECT_EQ(ReadBytes(dir.path() / "COLOR.DAT"), " 14 \r\n 1 \r\n");
  EXPECT_EQ(ReadColorFile(dos, "C:\\"), (ColorFilePair{14, 1, true}));
}

}  // namespace
}  // namespace pw::platform
