// The dialog toolkit sees the record and the machine below it.
#include "platform/machine/Screen.h"
#include "record/Program.h"
