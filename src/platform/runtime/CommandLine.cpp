/*
 * Sorts out the options the programs share and answers them. FirstOption classifies the first
 * argument that matters, and AnswerOption turns that result into output and an exit status, with
 * its texts from UnrecognizedOption and VersionText. A result of nullopt tells the caller to go
 * on.
 */
#include "platform/runtime/CommandLine.h"

#include <algorithm>
#include <cstdio>

namespace pw::platform {

CommandLineOption FirstOption(std::span<char* const> arguments,
                              std::span<const std::string_view> own) {
  for (std::size_t at = 1; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // What follows is left alone even if it begins with '-': "-- --help" asks for no help.
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return {OptionKind::kHelp, argument};
    if (argument == "--version" || argument == "-V") return {OptionKind::kVersion, argument};
    // A lone "-" and an empty argument are passed over; the size test also keeps front() off an
    // empty view.
    if (argument.size() < 2 || argument.front() != '-') continue;
    // Tested after help and version, so an entry in own cannot take over --help or -V.
    if (std::find(own.begin(), own.end(), argument) == own.end())
      return {OptionKind::kUnknown, argument};
  }
  return {};
}

std::string UnrecognizedOption(std::string_view program, std::string_view text) {
  const std::string name(program);
  return name + ": unrecognized option '" + std::string(text) + "'\nTry '" + name +
         " --help' for more information.\n";
}

std::string VersionText(std::string_view program, std::string_view version) {
  return std::string(program) + " " + std::string(version) +
         "\nCopyright (C) 2026 The Paperwren developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::optional<int> AnswerOption(const CommandLineOption& option, std::string_view program,
                                std::string_view version, std::string_view usage) {
  switch (option.kind) {
    case OptionKind::kHelp:
      // Written by length, since a string_view need not end in a null.
      std::fwrite(usage.data(), 1, usage.size(), stdout);
      return 0;
    case OptionKind::kVersion:
      std::fputs(VersionText(program, version).c_str(), stdout);
      return 0;
    case OptionKind::kUnknown:
      std::fputs(UnrecognizedOption(program, option.text).c_str(), stderr);
      return 2;
    case OptionKind::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace pw::platform
