#pragma once
// The screen needs a window of at least 80 x 25 cells. A smaller window is
// asked to grow; if it stays small, a notice tells the size needed and the
// size present until the user makes it large enough.

#include <string>

#include "platform/terminal/ResizeWatch.h"
#include "platform/terminal/Tty.h"

namespace pw::platform::terminal {

bool LargeEnough(WindowSize size);
// The notice shown in place of the screen while the window is too small.
std::string SizeNotice(WindowSize size);
void EnsureWindowSize(const Tty& tty, ResizeWatch& resize);

}  // namespace pw::platform::terminal
