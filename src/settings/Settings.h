#pragma once
// Settings: the environment variables, the configuration file, the colour
// file and the colour selection screen.

#include "record/Program.h"

namespace pw {

// Start-up: PWLINE, PWLENGTH and PAPRWREN into the state (HomeDir and the
// line and length settings). A setting that cannot be converted is skipped.
void LoadEnvironment(Program& program);
// Start-up: the six fields of HomeDir + "PAPRWREN.CFG"; the third becomes
// HomeDir. A missing or short file sets ConfigFailed and keeps what was read.
void LoadConfig(Program& program);
// Start-up: ForeColor and BackColor from HomeDir + "COLOR.DAT" (7 on 0 when
// the file gives no usable pair; a background of 8-15 becomes the colour it
// shows); sets and clears the screen in them when the file supplied both.
void LoadColors(Program& program);

// Choice 34: the colour selection screen; may save the colour file.
void ColorSetup(Program& program);
// Choice 36: the save-configuration question (nothing is written).
void SaveConfig(Program& program);
// Choice 37: asks, then deletes HomeDir + "PAPRWREN.CFG".
void DeleteConfig(Program& program);

}  // namespace pw
