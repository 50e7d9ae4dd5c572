#pragma once
// The reader of the terminal: takes the bytes the terminal sends, decodes
// them and keeps the keys in a buffer until the program asks for them.
// Mouse reports go to a mouse sink; a window size change calls on_resize.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine/Keyboard.h"
#include "platform/terminal/input/InputDecoder.h"
#include "platform/terminal/tty/ResizeWatch.h"
#include "platform/terminal/tty/Tty.h"

namespace pw::platform::terminal {

class TerminalInput {
 public:
  TerminalInput(const Tty& tty, ResizeWatch& resize, std::chrono::milliseconds escape_delay)
      : tty_(tty), resize_(resize), decoder_(escape_delay) {}

  // The character set of typed characters.
  void UseCharset(const LocaleText& charset) { decoder_.UseCharset(charset); }
  void OnMouse(std::function<void(const MouseReport&)> sink) { mouse_sink_ = std::move(sink); }
  void OnResize(std::function<void()> handler) { on_resize_ = std::move(handler); }

  // Reads what has come, waiting up to wait (nothing: until something comes)
  // when nothing has. Returns after one batch of input, a resize, or the wait.
  void Pump(std::optional<std::chrono::milliseconds> wait);

  // A size change found otherwise than by the resize signal.
  void Resized() {
    if (on_resize_) on_resize_();
  }

  std::optional<Key> TakeKey();
  void DiscardKeys();
  bool HasKey() const { return !keys_.empty(); }
  // How many keys and mouse reports have come so far, and how many keys the
  // program has taken: the waits tell from them what is new.
  std::uint64_t arrivals() const { return arrivals_; }
  std::uint64_t taken() const { return taken_; }
  // When the last mouse report came; nothing before the first.
  std::optional<InputDecoder::Clock::time_point> last_mouse_report() const {
    return last_mouse_report_;
  }

  // Sends questions to the terminal, the last of them the request for the
  // primary device attributes, which every terminal answers, and waits up
  // to timeout for that answer. Gives the answers in the order they came,
  // the primary device attributes last, or nothing when those did not come
  // in time. What has come before the questions are sent is read first, as
  // no answer. Keys and mouse reports coming meanwhile are kept as usual.
  std::optional<std::vector<InputEvent>> Ask(std::string_view questions,
                                             std::chrono::milliseconds timeout);

 private:
  void Route(const InputEvent& event);

  const Tty& tty_;
  ResizeWatch& resize_;
  InputDecoder decoder_;
  std::deque<Key> keys_;
  std::vector<InputEvent> answers_;
  bool asking_ = false;
  std::function<void(const MouseReport&)> mouse_sink_;
  std::function<void()> on_resize_;
  std::uint64_t arrivals_ = 0;
  std::uint64_t taken_ = 0;
  std::optional<InputDecoder::Clock::time_point> last_mouse_report_;
};

}  // namespace pw::platform::terminal
