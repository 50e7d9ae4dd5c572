#pragma once
// Lends the terminal to a child program. The child shares the program's
// screen as it did on DOS: it stays on the same (alternate) screen and
// writes at the program's cursor, its plain text in the screen's current
// colours, with the terminal's original settings, the cursor shown and no
// mouse reporting; the colours it sets itself are its own. Nothing of the
// program's input reaches it: the release of a button still held (the click
// that started the child) is awaited, and the mouse reports still
// on their way once reporting is off are read and dropped while the input
// is still raw, so that none is echoed or typed (up to the answer to a
// question asked after it, from a terminal that answers). Afterwards the
// modes come back and, from a terminal that answers questions, the cursor
// position is learnt and the screen's cursor put there, so text written at
// the cursor follows the child's output, as on the PC, where the child
// moved the one cursor of the screen; what the child left stays until the
// program draws over all of it, through size changes and stops.

#include <cstddef>

#include "platform/machine/ChildRunner.h"
#include "platform/terminal/input/TerminalInput.h"
#include "platform/terminal/input/TerminalPointer.h"
#include "platform/terminal/output/TerminalDisplay.h"
#include "platform/terminal/tty/ExitStack.h"

namespace pw::platform::terminal {

class TerminalChildRunner : public ChildRunner {
 public:
  // Modes up to kept_depth on the stack stay on while the child runs.
  // answers: whether the terminal answers questions.
  TerminalChildRunner(TerminalDisplay& display, TerminalInput& input,
                      const TerminalPointer& pointer, const Tty& tty, ExitStack& modes,
                      std::size_t kept_depth, bool answers)
      : display_(display),
        input_(input),
        pointer_(pointer),
        tty_(tty),
        modes_(modes),
        kept_depth_(kept_depth),
        reporting_depth_(kept_depth),
        answers_(answers) {}

  // The modes above depth report the mouse: they go first when the terminal
  // is lent.
  void ReportingAbove(std::size_t depth) { reporting_depth_ = depth; }

  int Run(const ChildSpec& child) override;

 private:
  void AwaitRelease();
  void DropLateReports();
  void LearnCursor();

  TerminalDisplay& display_;
  TerminalInput& input_;
  const TerminalPointer& pointer_;
  const Tty& tty_;
  ExitStack& modes_;
  std::size_t kept_depth_;
  std::size_t reporting_depth_;
  bool answers_;
};

}  // namespace pw::platform::terminal
