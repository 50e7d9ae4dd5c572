/*
 * Carries out a parsed line: redirections first, then a built-in if the first word names one, else
 * a program. Recognize pairs the built-in with its arguments, and the switch in RunLine acts on
 * that pair.
 */
#include <array>
#include <cctype>

#include "dos/interpreter/Interpreter.h"

namespace pw::interpreter {
namespace {

enum class Builtin { kNone, kDir, kChdir, kExit };

struct Recognized {
  Builtin builtin = Builtin::kNone;
  std::vector<std::string> args;
};

// A built-in's name may have its first argument glued on after a "/", "\"
// or ".", as in dir/w, cd\ and cd.. ; names are read without regard to case.
Recognized Recognize(const std::vector<std::string>& words) {
  struct Name {
    std::string_view text;
    Builtin builtin;
  };
  static constexpr std::array<Name, 4> kNames{{{"DIR", Builtin::kDir},
                                               {"CHDIR", Builtin::kChdir},
                                               {"CD", Builtin::kChdir},
                                               {"EXIT", Builtin::kExit}}};
  std::string command = words.front();
  for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Name& name : kNames) {
    if (!command.starts_with(name.text)) continue;
    // Cut from the word as typed, not the upper-case copy, so an argument keeps its case:
    // cd\Letters gives \Letters.
    const std::string glued = words.front().substr(name.text.size());
    // The rest must begin with one of these signs: "dirt" leaves "t", matches no built-in and is
    // looked for as a program.
    if (!glued.empty() && glued.find_first_of("/\\.") != 0) continue;
    Recognized recognized{name.builtin, {}};
    if (!glued.empty()) recognized.args.push_back(glued);
    recognized.args.insert(recognized.args.end(), words.begin() + 1, words.end());
    return recognized;
  }
  return {};
}

}  // namespace

int RunLine(platform::DosDirectories& directories, const CommandLine& line) {
  // Comes first so that the command inherits the new input and output; a Failure here keeps it
  // from running.
  ApplyRedirections(directories, line.redirections);
  // A line such as ">out" ends here with its file already created or emptied. Recognize relies on
  // there being a first word.
  if (line.words.empty()) return 0;
  const Recognized recognized = Recognize(line.words);
  switch (recognized.builtin) {
    case Builtin::kDir:
      return DirCommand(directories, recognized.args);
    case Builtin::kChdir:
      return ChdirCommand(directories, recognized.args);
    case Builtin::kExit:
      return 0;
    case Builtin::kNone:
      break;
  }
  return StartProgram(directories, line.words);
}

}  // namespace pw::interpreter
