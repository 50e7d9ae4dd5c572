#include "platform/terminal/session/WindowSizeCheck.h"

#include <algorithm>
#include <csignal>
#include <string>

#include "platform/machine/Screen.h"

namespace pw::platform::terminal {
namespace {

// How long a terminal may take to follow the request to resize.
constexpr std::chrono::milliseconds kResizeGrace{500};
constexpr char kCtrlC = 3;

// The notice shown in place of the screen while the window is too small.
std::string SizeNotice(WindowSize size) {
  return "\x1b[0m\x1b[2J\x1b[H" "Make the window at least 80 x 25 (it is " + std::to_string(size.cols) + " x " +
         std::to_string(size.rows) + "), or press Ctrl-C to leave.";
}

}  // namespace

bool LargeEnough(WindowSize size) {
  // A terminal that does not tell its size is taken as it is.
  if (size.cols == 0 && size.rows == 0) return true;
  return size.cols >= Screen::kCols && size.rows >= Screen::kRows;
}

bool WaitForWindowSize(const Tty& tty, ResizeWatch& resize) {
  bool shown = false;
  for (WindowSize size = tty.Size(); !LargeEnough(size); size = tty.Size()) {
    // Drawn again after a size change or a continue, which may have
    // cleared it.
    if (!shown) tty.Write(SizeNotice(size));
    shown = true;
    const Tty::Ready ready = tty.Wait(std::nullopt, resize.Fd());
    if (ready.extra && resize.Acknowledge()) shown = false;
    if (!ready.input) continue;
    // The raw bytes, not keys: no sequence holds the byte of Ctrl+C.
    bool hung_up = false;
    const std::string typed = tty.ReadAvailable(hung_up);
    if (hung_up) std::raise(SIGHUP);  // the terminal is gone
    if (typed.find(kCtrlC) != std::string::npos) return false;
  }
  return true;
}

bool EnsureWindowSize(const Tty& tty, ResizeWatch& resize) {
  WindowSize size = tty.Size();
  if (LargeEnough(size)) return true;
  tty.Write("\x1b[8;" + std::to_string(std::max(size.rows, Screen::kRows)) + ";" +
            std::to_string(std::max(size.cols, Screen::kCols)) + "t");
  const auto until = std::chrono::steady_clock::now() + kResizeGrace;
  while (!LargeEnough(size = tty.Size())) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    resize.Wait(left);
  }
  return WaitForWindowSize(tty, resize);
}

}  // namespace pw::platform::terminal
