// Paperwren on a terminal: the program runs only with its standard input
// and output on a terminal, which it takes over for the run and gives back
// at the end. --help, --version and an unknown option answer without
// touching the terminal; every other argument is ignored.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <span>
#include <string>

#include "companions/manual/ManualText.h"
#include "platform/host/LocaleText.h"
#include "platform/host/ProcessEnvironment.h"
#include "platform/host/StartLimits.h"
#include "platform/runtime/CodePage437.h"
#include "platform/runtime/CommandLine.h"
#include "platform/terminal/output/TerminfoReader.h"
#include "platform/terminal/session/TerminalMachine.h"
#include "shell/RunProgram.h"

int main(int argc, char** argv) {
  namespace platform = pw::platform;
  const platform::CommandLineOption option = platform::FirstOption(std::span(argv, argc));
  const std::string usage =
      option.kind == platform::OptionKind::kHelp
          ? platform::LocaleText().FromUtf8(platform::Cp437ToUtf8(pw::manual::UsageText()))
          : std::string();
  if (const auto status = platform::AnswerOption(option, "paperwren", PW_VERSION, usage)) {
    return *status;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs("paperwren: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  if (const auto unusable =
          platform::terminal::UnusableTerminal(platform::ProcessEnvironment(), "paperwren")) {
    std::fprintf(stderr, "%s\n", unusable->c_str());
    return 2;
  }
  if (const auto too_low = platform::LimitTooLow()) {
    std::fprintf(stderr, "paperwren: %s\n", too_low->c_str());
    return 1;
  }
  pw::FatalEnd fatal_end;
  int status = 0;
  try {
    pw::platform::terminal::TerminalMachine machine(STDIN_FILENO, STDOUT_FILENO);
    status = pw::RunProgram(machine.platform(), &fatal_end);
  } catch (const std::exception& failure) {
    // A resource the host would not give (descriptors, memory, processes):
    // the terminal is back by now, and one line says what ran out.
    std::fprintf(stderr, "paperwren: %s\n", platform::WhatRanOut(failure).c_str());
    return 1;
  }
  // The report stood on the alternate screen, which is gone with the
  // terminal given back; written again, it stays readable in the shell,
  // with what the host told of the failure.
  if (!fatal_end.report.empty()) {
    const pw::platform::LocaleText charset;
    std::fprintf(stderr, "%s\n",
                 charset.FromUtf8(pw::platform::Cp437ToUtf8(fatal_end.report)).c_str());
    if (!fatal_end.detail.empty()) {
      std::fprintf(stderr, "paperwren: %s\n", charset.FromUtf8(fatal_end.detail).c_str());
    }
  }
  return status;
}
