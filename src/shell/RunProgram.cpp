#include "shell/RunProgram.h"

#include "shell/FatalReport.h"
#include "shell/Shell.h"

namespace pw {

int RunProgram(platform::Platform& pc, std::string* fatal_report) {
  Program program(pc);
  try {
    StartUp(program);
    MainLoop(program);
  } catch (const platform::ProgramEnd& end) {
    return end.status;
  } catch (const platform::Failure& failure) {
    // No trap handled it: the fatal error report, then the end.
    FatalReport(pc, failure);
    if (fatal_report) *fatal_report = FatalReportLine(failure);
    return 1;
  }
}

}  // namespace pw
