// The companion programs are found from the program's own place: in its
// libexec directory once installed, beside it in the build tree.

#include <gtest/gtest.h>

#include "platform/host/Companions.h"
#include "support/Files.h"
#include "support/TestMachine.h"

namespace pw::platform {
namespace {

namespace fs = std::filesystem;

TEST(Companions, InstalledFirstThenBesideTheProgramAndOnlyPrograms) {
  struct Case {
    const char* name;
    bool installed;  // in the libexec directory
    bool beside;     // beside the program
    bool executable;
    const char* found;  // "installed", "beside" or nothing
  };
  const Case cases[] = {
      {"installed", true, false, true, "installed"}, {"build tree", false, true, true, "beside"},
      {"both", true, true, true, "installed"},       {"not executable", true, true, false, nullptr},
      {"nowhere", false, false, true, nullptr},
  };
  for (const Case& c : cases) {
    // A prefix with a blank and a character beyond ASCII in its name.
    test::TempDir dir;
    const fs::path prefix = dir.path() /
                            "my pr\xC3\xA9"
                            "fix";
    const fs::path program = prefix / "bin" / "paperwren";
    const fs::path installed =
        (program.parent_path() / PW_COMPANION_DIR / "PWMAN.COM").lexically_normal();
    const fs::path beside = prefix / "bin" / "PWMAN.COM";
    test::WriteBytes(program, "", true);
    if (c.installed) test::WriteBytes(installed, "", c.executable);
    if (c.beside) test::WriteBytes(beside, "", c.executable);

    const std::optional<fs::path> found = CompanionOf(program, "PWMAN.COM");
    if (c.found == nullptr) {
      EXPECT_FALSE(found) << c.name << ": " << *found;
    } else {
      EXPECT_EQ(found, std::string(c.found) == "installed" ? installed : beside) << c.name;
    }
  }
  EXPECT_EQ(fs::path(PW_COMPANION_DIR), fs::path("../libexec/paperwren"));
}

}  // namespace
}  // namespace pw::platform
