#pragma once
// The keyboard: keys as the PC BIOS gives them. An ordinary key is one
// character; an extended key (arrows, F-keys, Alt+letter) is character 0
// followed by its scan code.

#include <cstdint>
#include <optional>
#include <string>

namespace pw::platform {

struct Key {
  std::uint8_t ch = 0;    // 0 for an extended key
  std::uint8_t scan = 0;  // the scan code of an extended key
  bool Extended() const { return ch == 0; }
  bool operator==(const Key&) const = default;
};

// Scan codes of the extended keys the program and the terminal know.
namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81;
inline constexpr std::uint8_t kIns = 82, kDel = 83;
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
}  // namespace scan

// What a backend supplies: the keyboard buffer.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next typed key, or nothing when none waits. Must not spin: a backend
  // may wait briefly for input before answering nothing, and, once the
  // program has polled in vain for a while, until input comes.
  virtual std::optional<Key> TakeKey() = 0;
  // Waits until a key is typed.
  virtual Key WaitKey() = 0;
  // Throws away every key typed so far.
  virtual void DiscardTyped() = 0;
};

class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(source) {}

  // The waiting key as text ("" when none, one character, or character 0 and
  // the scan code), without waiting or echo. Does not see a held-back code.
  std::string Poll();
  // Waits until a key is there and returns it as Poll would. The commands
  // wait for their keys with this one rather than ReadKey: it takes an
  // extended key whole, so an arrow or F-key pressed at "press a key" leaves
  // no scan code behind to answer the next question by itself.
  std::string WaitForKey();
  // The waiting one-key read: one character; for an extended key character 0
  // now and the scan code at the next ReadKey, which then returns at once.
  char ReadKey();
  // Empties the keyboard buffer (a held-back scan code included).
  void DiscardTyped();

 private:
  KeySource& source_;
  std::optional<std::uint8_t> held_scan_;
};

std::string KeyText(Key key);

}  // namespace pw::platform
