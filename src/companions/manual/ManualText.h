#pragma once
// The user's manual as the viewer shows it and the usage that --help
// prints, both built from doc/manual.txt. Texts are in code page 437.

#include <span>
#include <string_view>

namespace pw::manual {

struct ManualLine {
  bool heading;           // a section or subsection title
  std::string_view text;  // at most 76 characters, indented as shown
};

std::span<const ManualLine> ManualLines();
std::string_view UsageText();

}  // namespace pw::manual
