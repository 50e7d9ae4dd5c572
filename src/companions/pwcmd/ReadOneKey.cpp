#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "companions/pwcmd/Interpreter.h"

namespace pw::interpreter {
namespace {

// The mode a key is read in, taken back after a stop: whoever had the
// terminal meanwhile (the user's shell) has set its own.
termios key_mode{};
volatile std::sig_atomic_t reading_key = 0;

void TakeKeyModeBack(int) {
  const int saved_errno = errno;
  if (reading_key) tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
  errno = saved_errno;
}

void SetKeyMode(const termios& mode) {
  sigset_t cont, previous;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  sigprocmask(SIG_BLOCK, &cont, &previous);
  key_mode = mode;
  tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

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
  struct sigaction take_back {
  }, previous{};
  take_back.sa_handler = TakeKeyModeBack;
  take_back.sa_flags = SA_RESTART;
  sigemptyset(&take_back.sa_mask);
  sigaction(SIGCONT, &take_back, &previous);
  SetKeyMode(raw);
  reading_key = 1;
  const int key = ReadByte();
  if (key == 27) {
    // The rest of an escape sequence (an arrow, a function key, Alt and a
    // letter) belongs to the same key press: take it too, so that it is not
    // typed afterwards. Its bytes follow at once, or not at all.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    SetKeyMode(raw);
    SkipEscapeSequence();
  }
  reading_key = 0;
  sigaction(SIGCONT, &previous, nullptr);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

}  // namespace pw::interpreter
