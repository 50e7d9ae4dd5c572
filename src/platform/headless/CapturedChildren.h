#pragma once
// Child programs on the headless machine: the child really runs, its input
// is the script's child input, and its output lands on the screen at the
// cursor as a terminal would show plain text.

#include <vector>

#include "platform/headless/ScriptedInput.h"
#include "platform/machine/ChildRunner.h"
#include "platform/machine/Screen.h"

namespace pw::platform::headless {

class CapturedChildren : public ChildRunner {
 public:
  CapturedChildren(ScriptedInput& input, Screen& screen) : input_(input), screen_(screen) {}
  int Run(const ChildSpec& child) override;
  const std::vector<ChildSpec>& Started() const { return started_; }

 private:
  ScriptedInput& input_;
  Screen& screen_;
  std::vector<ChildSpec> started_;
};

// Puts a child's output (UTF-8) on the screen: line feed, carriage return,
// backspace and tab act; other control characters and escape sequences are
// dropped.
void ShowChildOutput(Screen& screen, std::string_view utf8);

}  // namespace pw::platform::headless
