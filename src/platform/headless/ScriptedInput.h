#pragma once
// The scripted keyboard and mouse of the headless machine: one timeline of
// keys, mouse states and child input.

#include <deque>
#include <functional>
#include <string>

#include "platform/headless/HeadlessMachine.h"
#include "platform/machine/Keyboard.h"
#include "platform/machine/MouseDriver.h"

namespace pw::platform::headless {

class ScriptedInput : public KeySource, public PointerSource {
 public:
  void Add(ScriptEvent event) { timeline_.push_back(std::move(event)); }
  bool UsedUp() const { return timeline_.empty() && typed_.empty(); }

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;
  void DiscardTyped() override { typed_.clear(); }
  MouseSample Sample() override;
  MouseSample Peek() const override { return mouse_; }
  int TakeReleases() override;
  // Called when the mouse moves while the program waits for a key.
  void OnMouseMoved(std::function<void()> moved) { moved_ = std::move(moved); }

  // The child input queued at the head of the timeline, taken off it.
  std::string TakeChildInput();
  int status_requests() const { return status_requests_; }

 private:
  // A poll or status request that found nothing new. The program may poll
  // many times while it waits; past this many in a row with nothing coming,
  // nothing ever will.
  void Idle();
  void Progress() { idle_ = 0; }
  // The mouse takes its next scripted state.
  void MoveMouse(const MouseSample& next);

  static constexpr int kIdleLimit = 20000;
  std::deque<ScriptEvent> timeline_;
  std::deque<Key> typed_;  // keys typed while the program did not read them
  MouseSample mouse_;
  std::function<void()> moved_;
  int idle_ = 0;
  int status_requests_ = 0;
  int releases_ = 0;
};

}  // namespace pw::platform::headless
