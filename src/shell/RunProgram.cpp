#include "shell/RunProgram.h"

#include "shell/FatalReport.h"
#include "shell/Shell.h"

namespace pw {

int RunProgram(platform::Platform& pc, FatalEnd* fatal_end) {
  Program program(pc);
  try {
    StartUp(program);
    MainLoop(program);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  } catch (const platform::Failure& failure) {
    // No trap handled it: the fatal error report, then the end.
    FatalReport(pc, failure);
    if (fatal_end) *fatal_end = {FatalReportLine(failure), failure.Detail()};
    return 1;
  }
}

}  // namespace pw
