#pragma once
// The machine on a real terminal: the screen drawn on it, its keys and
// mouse, its bell, and the children that borrow it. Building the machine
// takes the terminal over (alternate screen, raw input, hidden cursor),
// learns from the terminal's entry, its answers and the environment how to
// draw on it and whether there is a mouse driver (then mouse reporting goes
// on), and waits for a window large enough; destroying it, or any way out of the program, gives the
// terminal back as it was, and a stop from outside gives it back until the
// continue.

#include <memory>
#include <optional>

#include "platform/doskernel/Dos.h"
#include "platform/host/HostDirectory.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/MouseDriver.h"
#include "platform/machine/Platform.h"
#include "platform/machine/Printer.h"
#include "platform/machine/Screen.h"
#include "platform/runtime/Environment.h"
#include "platform/terminal/input/InputWait.h"
#include "platform/terminal/input/TerminalInput.h"
#include "platform/terminal/input/TerminalKeyboard.h"
#include "platform/terminal/input/TerminalPointer.h"
#include "platform/terminal/output/TerminalCapabilities.h"
#include "platform/terminal/output/TerminalControls.h"
#include "platform/terminal/output/TerminalDisplay.h"
#include "platform/terminal/session/TerminalChildRunner.h"
#include "platform/terminal/session/TerminalSound.h"
#include "platform/terminal/tty/ExitStack.h"
#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

class TerminalMachine {
 public:
  TerminalMachine(int in_fd, int out_fd);
  ~TerminalMachine();
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  Platform& platform() { return *platform_; }

 private:
  // Switches the terminal's first modes on, each pushed on modes_ with its
  // undo, and asks the terminal what it can do.
  TerminalCapabilities TakeTerminal();

  // Gives the terminal back when the machine goes, also when building it
  // failed halfway (the modes on the stack are still in force then).
  struct TerminalGivenBack {
    ~TerminalGivenBack();
  };

  // The order of the members is the order of building, and its reverse the
  // order of taking down; it matters:
  //  - environment_ comes first: the members after it are built from it;
  //  - entry_, the terminal's terminfo entry, and controls_, its controls,
  //    come before the terminal is touched: every mode is switched with
  //    them;
  //  - start_ comes next, before the terminal is touched: a start in a
  //    removed directory moves into one that exists, which dos_ starts in;
  //  - tty_ and modes_ come before given_back_, which restores the modes on
  //    modes_ and so must go before them;
  //  - every other member comes after given_back_, so the terminal is given
  //    back only once they are gone, and also when building one of them (or
  //    TakeTerminal) fails;
  //  - capabilities_ is learnt from the terminal through input_, and
  //    mouse_wanted_ from it; the members after them are built from them;
  //  - each of the rest comes after the members it holds references to.
  Environment environment_;
  const std::optional<TerminfoEntry> entry_;
  const TerminalControls controls_;
  HostStart start_;
  Tty tty_;
  ExitStack modes_;
  TerminalGivenBack given_back_;
  ResizeWatch resize_;
  Screen screen_;
  TerminalDisplay display_;
  TerminalInput input_;
  TerminalCapabilities capabilities_;
  bool mouse_wanted_;
  InputWait waits_;
  TerminalKeyboard key_source_;
  Keyboard keyboard_;
  TerminalPointer pointer_;
  std::optional<MouseDriver> mouse_driver_;
  TerminalSound sound_;
  Dos dos_;
  std::unique_ptr<Printer> printer_;
  std::optional<TerminalChildRunner> children_;
  std::optional<Platform> platform_;
};

}  // namespace pw::platform::terminal
