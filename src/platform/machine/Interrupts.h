#pragma once
// The software-interrupt call service and the register block it takes.

#include <cstdint>

namespace pw::platform {

struct RegisterBlock {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0;
};

inline constexpr int kMouseInterrupt = 0x33;

// A handler behind one interrupt vector.
class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  virtual void Interrupt(RegisterBlock& registers) = 0;
};

}  // namespace pw::platform
