#pragma once
// Waiting in a test for what another process or thread brings about.

#include <chrono>
#include <functional>
#include <thread>

namespace pw::test {

// Polls condition every interval until it holds or timeout has passed;
// whether it held.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10),
                    std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}

}  // namespace pw::test
