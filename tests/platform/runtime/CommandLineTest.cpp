/*
 * Checks how a command line is searched for its first option and how the texts about options and
 * versions read. FirstOf turns words into the argv form that FirstOption takes, and the tests
 * compare the kind and the text of what is found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/CommandLine.h"

namespace pw::platform {
namespace {

// The first option of a command line written as words, the program's name
// first. The text found points into the words, which the caller keeps.
CommandLineOption FirstOf(std::vector<std::string>& words,
                          std::span<const std::string_view> own = {}) {
  // The array of pointers ends with this call while the words live on, which is why the text found
  // may be read afterwards.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return FirstOption(argv, own);
}

// Plain names are passed over until the first option, which settles the result whatever follows:
// --bogus before --help is unknown, --version before --bogus is the version. Nothing after -- is
// looked at.
TEST(CommandLine, TheFirstOptionDecides) {
  struct Case {
    std::vector<std::string> words;
    OptionKind kind;
    std::string text;
  };
  Case cases[] = {
      {{"prog"}, OptionKind::kNone, ""},
      {{"prog", "file.txt", "C:\\DOCS"}, OptionKind::kNone, ""},
      {{"prog", "--help"}, OptionKind::kHelp, "--help"},
      {{"prog", "-h"}, OptionKind::kHelp, "-h"},
      {{"prog", "--version"}, OptionKind::kVersion, "--version"},
      {{"prog", "-V"}, OptionKind::kVersion, "-V"},
      {{"prog", "--bogus"}, OptionKind::kUnknown, "--bogus"},
      {{"prog", "-x"}, OptionKind::kUnknown, "-x"},
      {{"prog", "-v"}, OptionKind::kUnknown, "-v"},  // the version is -V alone
      {{"prog", "--help=x"}, OptionKind::kUnknown, "--help=x"},
      {{"prog", "file", "--version", "--bogus"}, OptionKind::kVersion, "--version"},
      {{"prog", "--bogus", "--help"}, OptionKind::kUnknown, "--bogus"},
      {{"prog", "-"}, OptionKind::kNone, ""},              // no option: a name
      {{"prog", "--", "--bogus"}, OptionKind::kNone, ""},  // the options end
      {{"prog", "/C", "dir"}, OptionKind::kNone, ""},
  };
  // The cases are not const because FirstOf needs writable characters for its char pointers.
  for (Case& c : cases) {
    const CommandLineOption option = FirstOf(c.words);
    EXPECT_EQ(option.kind, c.kind) << c.words.back();
    EXPECT_EQ(option.text, c.text) << c.words.back();
  }
}

TEST(CommandLine, AProgramsOwnOptionsArePassedOver) {
  constexpr std::string_view kCheck = "--check";
  std::vector<std::string> check{"PWMAN.COM", "--check"};
  // The span holds the one option the program handles itself. The search goes on behind it, so -q
  // is found in the longer line, while without the span --check counts as unknown.
  EXPECT_EQ(FirstOf(check, {&kCheck, 1}).kind, OptionKind::kNone);
  std::vector<std::string> check_and_more{"PWMAN.COM", "--check", "-q"};
  EXPECT_EQ(FirstOf(check_and_more, {&kCheck, 1}).text, "-q");
  EXPECT_EQ(FirstOf(check).kind, OptionKind::kUnknown);
}

TEST(CommandLine, Texts) {
  EXPECT_EQ(UnrecognizedOption("paperwren", "--bogus"),
            "paperwren: unrecognized option '--bogus'\n"
            "Try 'paperwren --help' for more information.\n");
  // Only the beginning is compared, so the text may go on after the licence's name.
  const std::string version = VersionText("pwcmd", "4.0.0");
  EXPECT_TRUE(
      version.starts_with("pwcmd 4.0.0\nCopyright (C) 2026 The Paperwren developers\nLicense MIT"))
      << version;
}

}  // namespace
}  // namespace pw::platform
