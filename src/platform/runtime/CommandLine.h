#pragma once
// The command line of the shipped programs, in the GNU way: --help (or -h)
// and --version (or -V) answer and end; any other argument that begins with
// '-' is an option the program does not know, said on standard error with
// exit status 2. "--" ends the options, and "-" alone is no option.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pw::platform {

enum class OptionKind { kNone, kHelp, kVersion, kUnknown };

struct CommandLineOption {
  OptionKind kind = OptionKind::kNone;
  std::string_view text;  // the argument as given
};

// The first argument (after the program's name) that asks for help or the
// version or is no known option; arguments named in own are the program's
// own options and are passed over. kNone when there is none.
CommandLineOption FirstOption(std::span<char* const> arguments,
                              std::span<const std::string_view> own = {});

// "program: unrecognized option 'text'" and the pointer to --help, two lines.
std::string UnrecognizedOption(std::string_view program, std::string_view text);

// What --version prints: the name and version, the copyright and the
// licence.
std::string VersionText(std::string_view program, std::string_view version);

// Answers what the option asks for: the usage or the version on standard
// output, an unknown option on standard error. The exit status then, or
// nothing when there was no such option and the program goes on.
std::optional<int> AnswerOption(const CommandLineOption& option, std::string_view program,
                                std::string_view version, std::string_view usage);

}  // namespace pw::platform
