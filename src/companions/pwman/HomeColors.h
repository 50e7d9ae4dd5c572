#pragma once
// The colours the program draws with, from COLOR.DAT in the home directory,
// found and read by the program's own rules: the home directory PAPRWREN
// names (the current directory when it is unset), moved where the third
// field of its PAPRWREN.CFG says.

#include "companions/pwman/Viewer.h"
#include "platform/doskernel/Dos.h"

namespace pw::manual {

ViewerColors HomeColors(platform::Dos& dos);

}  // namespace pw::manual
