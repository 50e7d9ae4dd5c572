/*
 * Turns the keys of a KeySource into text, whole in Poll and WaitForKey or split over two ReadKey
 * calls, with held_scan_ carrying the second half between them.
 */
#include "platform/machine/Keyboard.h"

namespace pw::platform {

std::string KeyText(Key key) {
  if (key.Extended()) return std::string{'\0', static_cast<char>(key.scan)};
  return std::string(1, static_cast<char>(key.ch));
}

std::string Keyboard::Poll() {
  auto key = source_.TakeKey();
  return key ? KeyText(*key) : std::string();
}

std::string Keyboard::WaitForKey() { return KeyText(source_.WaitKey()); }

char Keyboard::ReadKey() {
  if (held_scan_) {
    const char scan = static_cast<char>(*held_scan_);
    held_scan_.reset();
    return scan;
  }
  const Key key = source_.WaitKey();
  // Up (scan code 72) returns character 0 here and leaves 72 for the next call.
  if (key.Extended()) held_scan_ = key.scan;
  return static_cast<char>(key.ch);
}

void Keyboard::DiscardTyped() {
  held_scan_.reset();
  source_.DiscardTyped();
}

}  // namespace pw::platform
