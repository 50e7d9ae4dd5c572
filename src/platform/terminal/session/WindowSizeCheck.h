#pragma once
// The screen needs a window of at least 80 x 25 cells. A smaller window is
// asked to grow; if it stays small, a notice in its place tells the user to
// make it larger or to leave, until the window is large enough.

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

bool LargeEnough(WindowSize size);
// The words of text in lines of at most width columns (any width when it is
// 0 or less), broken only at blanks but for a word wider than a line.
std::vector<std::string> WrapWords(std::string_view text, int width);
// The notice that stands in place of the screen while the window is too
// small: the screen cleared, then the notice wrapped to the window's width.
std::string SizeNotice(WindowSize size);
// Shows the notice until the window is large enough: true then. Keys typed
// meanwhile are thrown away, since they would act on a screen the user
// cannot see; Ctrl+C gives false, for the caller to end the program.
bool WaitForWindowSize(const Tty& tty, ResizeWatch& resize);
// At the start: asks a small window to grow, then waits as above.
bool EnsureWindowSize(const Tty& tty, ResizeWatch& resize);

}  // namespace pw::platform::terminal
