#pragma once
// The screen is made for a window of 80 x 25 cells. A smaller window is
// asked to grow; a window of 80 columns but fewer rows still shows a screen
// that has rows to spare (see Renderer), and where the screen does not fit,
// a notice in its place tells the user to make the window larger or to
// leave, until it fits.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/output/TerminalControls.h"
#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

// Whether the window holds the whole 80 x 25 screen.
bool LargeEnough(WindowSize size);
// Whether what is to be shown fits a window of a size.
using FitsWindow = std::function<bool(WindowSize)>;
// The words of text in lines of at most width columns (any width when it is
// 0 or less), broken only at blanks but for a word wider than a line.
std::vector<std::string> WrapWords(std::string_view text, int width);
// The notice that stands in place of the screen while the window is too
// small: the screen cleared in the terminal's own colours with its
// controls, then the notice wrapped to the window's width.
std::string SizeNotice(WindowSize size, const TerminalControls& controls);
// Shows the notice until the window fits: true then. Keys typed meanwhile
// are thrown away, since they would act on a screen the user cannot see;
// Ctrl+C gives false, for the caller to end the program.
bool WaitForWindowSize(const Tty& tty, ResizeWatch& resize, const FitsWindow& fits,
                       const TerminalControls& controls);
// At the start: asks a window smaller than 80 x 25 to grow. One that fits
// is used as it is meanwhile (a terminal that grows tells so by a size
// change); one that does not is given a moment to grow, then waited for as
// above.
bool EnsureWindowSize(const Tty& tty, ResizeWatch& resize, const FitsWindow& fits,
                      const TerminalControls& controls);

}  // namespace pw::platform::terminal
