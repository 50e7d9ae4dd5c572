#pragma once
// The controls a terminfo entry defines, read from infocmp's listing of it
// and nothing of the program: each of the entry's string capabilities (the
// keys the terminal sends aside) turned into patterns, one for every
// control it holds and every way its conditions can go, where a number the
// parameter language writes (%d) matches any number, a character (%c) any
// byte and a string (%s) any bytes. Padding ($<5>) is left out, as no
// terminal of today needs it.

#include <string>
#include <string_view>
#include <vector>

namespace pw::test {

// The parts of bytes a terminal acts on: each escape sequence (ESC [ ...
// final, ESC P ... ST and the other control strings, ESC and its final),
// and each C0 control byte but carriage return and line feed, which end
// lines of text; the rest is text.
std::vector<std::string> ControlsIn(std::string_view bytes);

class EntryControls {
 public:
  // An entry infocmp does not know has no controls.
  explicit EntryControls(const std::string& term);

  // Whether the entry has the string capability (infocmp lists it).
  bool Has(const std::string& capability) const;
  // Whether a control, whole, is one the entry writes, or select graphic
  // renditions the entry writes each as ESC [ parameters m, sent in one.
  bool Defines(std::string_view control) const;

  // A literal byte, or what a parameter writes: a number, any byte, any
  // bytes.
  struct Piece {
    enum class Kind { kByte, kNumber, kAnyByte, kAnyBytes } kind;
    char byte = 0;
  };
  using Pattern = std::vector<Piece>;

 private:
  void Add(const Pattern& alternative);

  std::vector<std::string> capabilities_;
  std::vector<Pattern> controls_;
  // The parameters of the entry's controls of the form ESC [ ... m.
  std::vector<Pattern> renditions_;
};

}  // namespace pw::test
