/*
 * Checks the report shown for a fatal platform::Failure: its two lines of text, its colours, the
 * raising address and the closing wait for a key. Each test that writes a report builds its own
 * TestMachine, scripts keys before the call and then inspects the screen or the run's outcome. The
 * address test needs no machine and compares Failure objects directly.
 */
#include <gtest/gtest.h>

#include "shell/FatalReport.h"
#include "support/ScreenExpect.h"
#include "support/TestMachine.h"

namespace pw {
namespace {

platform::Failure FailAt(int site) {
  // Two raising sites: the same site always gives the same address.
  if (site == 1) return platform::Failure("Device timeout");
  return platform::Failure("Device timeout");
}

TEST(FatalReport, ExactTextInTheCurrentColorsThenOneKey) {
  test::TestMachine t;
  platform::Platform& pc = t.machine.platform();
  t.machine.Type("q");
  pc.screen.SetColors(14, 1);
  pc.screen.Locate(3, 5);
  pc.screen.Write("abc");
  FatalReport(pc, platform::Failure("File not found"));
  // The cursor stood on row 3 after "abc", so the report starts on the next row. This text fills
  // columns 1 to 45 and the segment's four characters 46 to 49, which puts the colon in column 50.
  EXPECT_TRUE(test::ScreenShows(pc.screen, {.first_row = 4,
                                            .rows = "File not found in module RERODIZO at address ",
                                            .default_attr = test::Attr(14, 1)}));
  EXPECT_EQ(pc.screen.CharAt(4, 50), ':');
  EXPECT_TRUE(test::ScreenShows(pc.screen, {.first_row = 5,
                                            .rows = "Hit any key to return to system",
                                            .default_attr = test::Attr(14, 1)}));
  EXPECT_TRUE(t.machine.ScriptUsedUp());
  EXPECT_FALSE(t.machine.rests().empty());
}

// Start-up writes its background colour on itself; the report is then
// written in 7 on 0, as it would be unreadable otherwise.
TEST(FatalReport, ColorsThatWouldHideItGiveWayTo7On0) {
  struct Case {
    int foreground, background;
    std::uint8_t written;
  };
  // Only the low three bits of a background count: 12 becomes 4, so 4 on 12 hides the text while
  // 12 on 4 stays readable.
  for (const Case& c : {Case{4, 4, test::Attr(7, 0)}, Case{0, 0, test::Attr(7, 0)},
                        Case{4, 12, test::Attr(7, 0)}, Case{12, 4, test::Attr(12, 4)}}) {
    test::TestMachine t;
    platform::Platform& pc = t.machine.platform();
    t.machine.Type("q");
    pc.screen.SetColors(c.foreground, c.background);
    FatalReport(pc, platform::Failure("Path not found"));
    EXPECT_EQ(pc.screen.At(1, 1).attr, c.written) << c.foreground << " on " << c.background;
    EXPECT_EQ(pc.screen.At(2, 1).attr, c.written) << c.foreground << " on " << c.background;
  }
}

TEST(FatalReport, AddressIsStablePerSite) {
  const auto first = FailAt(1), again = FailAt(1), other = FailAt(2);
  EXPECT_EQ(first.Segment(), again.Segment());
  EXPECT_EQ(first.Offset(), again.Offset());
  // One differing half is enough, since two sites may share a segment or an offset.
  EXPECT_TRUE(first.Segment() != other.Segment() || first.Offset() != other.Offset());
}

TEST(FatalReport, WaitsForAKeyTypedAfterIt) {
  test::TestMachine t;
  auto outcome = platform::headless::RunHeadless([&] {
    FatalReport(t.machine.platform(), platform::Failure("Overflow"));
    return 1;
  });
  // No key is scripted, so the wait runs out of input; a report that did not wait would reach the
  // return instead.
  EXPECT_EQ(outcome.kind, platform::headless::RunOutcome::Kind::kInputExhausted);
}

}  // namespace
}  // namespace pw
