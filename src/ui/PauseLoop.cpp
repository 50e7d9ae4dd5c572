#include "ui/Dialogs.h"

namespace pw {

void PauseLoop() {
  // The counter is volatile so that the counting really happens.
  volatile int counter = 1;
  while (counter <= 30000) {
    counter = counter + 1;
  }
}

}  // namespace pw
