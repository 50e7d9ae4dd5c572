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
