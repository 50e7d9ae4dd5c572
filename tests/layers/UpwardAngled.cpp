// The machine may not see the terminal backend above it.
#include <platform/terminal/tty/Tty.h>
