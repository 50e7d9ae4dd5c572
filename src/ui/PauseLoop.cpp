#include <chrono>

#include "ui/Dialogs.h"

namespace pw {

namespace {

// Long enough to see what the command drew (a chosen entry's highlight),
// short enough not to hold the user up.
constexpr std::chrono::milliseconds kPauseLength{100};

}  // namespace

void PauseLoop(Program& program) {
  // The rest sends the screen first; keys typed meanwhile stay in the
  // keyboard buffer.
  program.pc.sound.Rest(kPauseLength);
}

}  // namespace pw
