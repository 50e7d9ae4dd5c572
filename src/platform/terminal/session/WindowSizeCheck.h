#pragma once
// The screen needs a window of at least 80 x 25 cells. A smaller window is
// asked to grow; if it stays small, a notice in its place tells the user to
// make it larger or to leave, until the window is large enough.

#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

bool LargeEnough(WindowSize size);
// Shows the notice until the window is large enough: true then. Keys typed
// meanwhile are thrown away, since they would act on a screen the user
// cannot see; Ctrl+C gives false, for the caller to end the program.
bool WaitForWindowSize(const Tty& tty, ResizeWatch& resize);
// At the start: asks a small window to grow, then waits as above.
bool EnsureWindowSize(const Tty& tty, ResizeWatch& resize);

}  // namespace pw::platform::terminal
