#include "platform/terminal/WindowSizeCheck.h"

#include <algorithm>
#include <string>

#include "platform/Screen.h"

namespace pw::platform::terminal {
namespace {

// How long a terminal may take to follow the request to resize.
constexpr std::chrono::milliseconds kResizeGrace{500};

}  // namespace

bool LargeEnough(WindowSize size) {
  // A terminal that does not tell its size is taken as it is.
  if (size.cols == 0 && size.rows == 0) return true;
  return size.cols >= Screen::kCols && size.rows >= Screen::kRows;
}

std::string SizeNotice(WindowSize size) {
  return "\x1b[0m\x1b[2J\x1b[H" "Paperwren needs a window of 80 x 25.\r\n" "This one is " +
         std::to_string(size.cols) + " x " + std::to_string(size.rows) + ": please make it larger.";
}

void EnsureWindowSize(const Tty& tty, ResizeWatch& resize) {
  WindowSize size = tty.Size();
  if (LargeEnough(size)) return;
  tty.Write("\x1b[8;" + std::to_string(std::max(size.rows, Screen::kRows)) + ";" +
            std::to_string(std::max(size.cols, Screen::kCols)) + "t");
  const auto until = std::chrono::steady_clock::now() + kResizeGrace;
  while (!LargeEnough(size = tty.Size())) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    resize.Wait(left);
  }
  while (!LargeEnough(size)) {
    tty.Write(SizeNotice(size));
    // Only a size change ends the wait; typed keys stay for the program.
    resize.Wait(std::nullopt);
    size = tty.Size();
  }
}

}  // namespace pw::platform::terminal
