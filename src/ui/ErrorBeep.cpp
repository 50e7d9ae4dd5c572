/*
 * Sounds the error tone through the machine's sound device.
 */
#include "ui/Dialogs.h"

namespace pw {

void ErrorBeep(Program& program) { program.pc.sound.Tone(1000, 1.0); }

}  // namespace pw
