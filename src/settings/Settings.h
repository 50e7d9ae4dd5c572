#pragma once
// Settings: the environment variables, the configuration file, the colour
// file and the colour selection screen.

#include <cstdint>
#include <string_view>

#include "shell/record/Program.h"

namespace pw {

// The settings files are read no further than this: the six fields of the
// configuration file (the colour file has two), 255 characters each at most,
// fit in it with their quotes, blanks and line ends several times over.
inline constexpr std::uint64_t kSettingsFileLimit = 4096;
inline constexpr std::string_view kConfigFileName = "PAPRWREN.CFG";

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
