#pragma once
// The machine the program runs on: every service it may call, handed to the
// program as one object. A backend (headless for tests, the terminal for
// users) builds it.

#include "platform/doskernel/Dos.h"
#include "platform/machine/ChildRunner.h"
#include "platform/machine/Interrupts.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/Printer.h"
#include "platform/machine/Screen.h"
#include "platform/machine/Sound.h"

namespace pw::platform {

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Sound& sound;
  Dos& dos;
  Printer& printer;
  ChildRunner& children;
  // The handler behind interrupt 33h; null on a machine without a mouse
  // driver, which is how its absence is detected before any request.
  InterruptHandler* mouse_driver = nullptr;

  bool InterruptHandlerPresent(int number) const {
    return number == kMouseInterrupt && mouse_driver != nullptr;
  }
  // The software-interrupt call service: loads the registers from the block,
  // raises the interrupt and stores them back. A vector without a handler
  // leaves the block unchanged.
  void CallInterrupt(int number, RegisterBlock& registers) {
    if (InterruptHandlerPresent(number)) mouse_driver->Interrupt(registers);
  }
};

}  // namespace pw::platform
