#include "platform/headless/ScriptedInput.h"

namespace pw::platform::headless {

void ScriptedInput::Idle() {
  if (++idle_ > kIdleLimit) throw InputExhausted{};
}

std::optional<Key> ScriptedInput::TakeKey() {
  if (!typed_.empty()) {
    const Key key = typed_.front();
    typed_.pop_front();
    Progress();
    return key;
  }
  if (!timeline_.empty()) {
    if (const Key* key = std::get_if<Key>(&timeline_.front())) {
      const Key taken = *key;
      timeline_.pop_front();
      Progress();
      return taken;
    }
  }
  Idle();
  return std::nullopt;
}

Key ScriptedInput::WaitKey() {
  for (;;) {
    if (auto key = TakeKey()) return *key;
    // While the program waits, the mouse may move: its states pass by.
    if (timeline_.empty()) throw InputExhausted{};
    const ScriptedMouse* mouse = std::get_if<ScriptedMouse>(&timeline_.front());
    if (!mouse) throw InputExhausted{};  // child input, but no child runs
    MoveMouse(mouse->sample);
    timeline_.pop_front();
    if (moved_) moved_();
  }
}

MouseSample ScriptedInput::Sample() {
  ++status_requests_;
  while (!timeline_.empty() && std::holds_alternative<Key>(timeline_.front())) {
    typed_.push_back(std::get<Key>(timeline_.front()));
    timeline_.pop_front();
  }
  // The mouse moves on once the program has read the keys typed before the
  // move, or at once while a button is held: the program reads no keys then.
  const bool keys_unread = !typed_.empty() && (mouse_.buttons & 3) == 0;
  if (!timeline_.empty() && !keys_unread) {
    if (const ScriptedMouse* mouse = std::get_if<ScriptedMouse>(&timeline_.front())) {
      MoveMouse(mouse->sample);
      timeline_.pop_front();
      Progress();
      return mouse_;
    }
  }
  Idle();
  return mouse_;
}

void ScriptedInput::MoveMouse(const MouseSample& next) {
  if (mouse_.buttons & ~next.buttons & 3) ++releases_;
  mouse_ = next;
}

int ScriptedInput::TakeReleases() {
  const int releases = releases_;
  releases_ = 0;
  return releases;
}

std::string ScriptedInput::TakeChildInput() {
  std::string bytes;
  while (!timeline_.empty()) {
    const ScriptedChildInput* input = std::get_if<ScriptedChildInput>(&timeline_.front());
    if (!input) break;
    bytes += input->bytes;
    timeline_.pop_front();
  }
  return bytes;
}

}  // namespace pw::platform::headless
