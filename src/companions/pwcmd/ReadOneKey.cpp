#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {
namespace {

int ReadByte() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

// After an ESC: "[" parameters and a final byte, "O" and one byte, or any
// one byte.
void SkipEscapeSequence() {
  const int introducer = ReadByte();
  if (introducer == 'O') {
    ReadByte();
  } else if (introducer == '[') {
    for (int byte = ReadByte(); byte >= 0 && !(byte >= 0x40 && byte <= 0x7E); byte = ReadByte()) {
    }
  }
}

}  // namespace

int ReadOneKey() {
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return ReadByte();

  termios raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const int key = ReadByte();
  if (key == 27) {
    // The rest of an escape sequence (an arrow, a function key, Alt and a
    // letter) belongs to the same key press: take it too, so that it is not
    // typed afterwards. Its bytes follow at once, or not at all.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    SkipEscapeSequence();
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

}  // namespace pw::interpreter
