// The dialog toolkit may not see the shell above it.
#include "shell/Shell.h"
