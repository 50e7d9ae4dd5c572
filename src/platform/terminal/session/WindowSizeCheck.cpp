#include "platform/terminal/session/WindowSizeCheck.h"

#include <algorithm>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/Screen.h"

namespace pw::platform::terminal {
namespace {

// How long a terminal may take to follow the request to resize.
constexpr std::chrono::milliseconds kResizeGrace{500};
constexpr char kCtrlC = 3;

}  // namespace

std::vector<std::string> WrapWords(std::string_view text, int width) {
  const auto limit = width > 0 ? static_cast<std::size_t>(width) : std::string_view::npos;
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = text.find(' ', at);
    std::string_view word = text.substr(at, blank == std::string_view::npos ? blank : blank - at);
    at = blank == std::string_view::npos ? text.size() : blank + 1;
    if (word.empty()) continue;
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() <= limit) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.emplace_back();
    // A word wider than a line is cut where the line ends.
    for (; word.size() > limit; word.remove_prefix(limit)) {
      lines.back() = word.substr(0, limit);
      lines.emplace_back();
    }
    lines.back() = word;
  }
  return lines;
}

std::string SizeNotice(WindowSize size, const TerminalControls& controls) {
  const std::string text = "Make the window at least 80 x 25 (it is " + std::to_string(size.cols) +
                           " x " + std::to_string(size.rows) + "), or press Ctrl-C to leave.";
  std::string notice = controls.sgr0 + controls.clear;
  const std::vector<std::string> lines = WrapWords(text, size.cols);
  for (std::size_t line = 0; line < lines.size(); ++line)
    notice += (line == 0 ? "" : "\r\n") + lines[line];
  return notice;
}

bool LargeEnough(WindowSize size) {
  // A terminal that does not tell its size is taken as it is.
  if (size.cols == 0 && size.rows == 0) return true;
  return size.cols >= Screen::kCols && size.rows >= Screen::kRows;
}

bool WaitForWindowSize(const Tty& tty, ResizeWatch& resize, const FitsWindow& fits,
                       const TerminalControls& controls) {
  bool shown = false;
  for (WindowSize size = tty.Size(); !fits(size); size = tty.Size()) {
    // Drawn again after a size change or a continue, which may have
    // cleared it.
    if (!shown) tty.Write(SizeNotice(size, controls));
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

bool EnsureWindowSize(const Tty& tty, ResizeWatch& resize, const FitsWindow& fits,
                      const TerminalControls& controls) {
  WindowSize size = tty.Size();
  if (LargeEnough(size)) return true;
  tty.Write("\x1b[8;" + std::to_string(std::max(size.rows, Screen::kRows)) + ";" +
            std::to_string(std::max(size.cols, Screen::kCols)) + "t");
  const auto until = std::chrono::steady_clock::now() + kResizeGrace;
  while (!fits(size = tty.Size())) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    resize.Wait(left);
  }
  return WaitForWindowSize(tty, resize, fits, controls);
}

}  // namespace pw::platform::terminal
