#pragma once
// The colours the program draws with, from COLOR.DAT in the home directory
// that PAPRWREN names (the current directory when it is unset), read as the
// program reads it. A missing or unreadable file, or a pair the program
// would not draw with, gives light grey on black.

#include "companions/pwman/Viewer.h"
#include "platform/dos/Dos.h"

namespace pw::manual {

ViewerColors HomeColors(platform::Dos& dos);

}  // namespace pw::manual
