#include "shell/FatalReport.h"

#include <chrono>
#include <cstdio>

namespace pw {

std::string FatalReportLine(const platform::Failure& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", failure.Segment(), failure.Offset());
  return failure.Message() + " in module RERODIZO at address " + address;
}

void FatalReport(platform::Platform& pc, const platform::Failure& failure) {
  platform::Screen& screen = pc.screen;
  // Start-up writes in its background colour on itself; the report must be
  // read whatever the colours were (a background of 8-15 shows as 0-7).
  const int foreground = screen.Foreground(), background = screen.Background();
  if (foreground == background || foreground == background % 8) screen.SetColors(7, 0);
  // The report starts on a row of its own.
  if (screen.CursorCol() != 1 || screen.WrapPending()) screen.WriteLine();
  screen.WriteLine(FatalReportLine(failure));
  screen.Write("Hit any key to return to system");
  // Keys already typed must not answer the report unseen.
  pc.sound.Rest(std::chrono::milliseconds(750));
  pc.keyboard.DiscardTyped();
  pc.keyboard.WaitForKey();
}

}  // namespace pw
