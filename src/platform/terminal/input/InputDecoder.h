#pragma once
// Turns the bytes a terminal sends into PC keys, mouse reports and cursor
// position reports. No input or output of its own: bytes and the time they
// came are fed in, events come out.
//
// An Esc byte alone is the Esc key once escape_delay has passed without a
// byte after it; any other sequence left unfinished that long is dropped.
// A sequence that is not known is swallowed whole. Esc followed by a key,
// or by the sequence of a key, is both keys: the program takes no Alt keys,
// and a terminal that holds a lone Esc back until the next byte (GNU screen
// with the mouse on) sends it so. Keys whose sequence carries Ctrl, Alt or
// Shift get the PC's codes for them. Enter is the carriage return; a line
// feed (Ctrl+J) is character 10. Characters come in UTF-8, or in the
// one-byte character set the decoder is told; those code page 437 has are
// its keys.
//
// The terminal's answers to the program's questions (the cursor position in
// its plain form, the device attributes, device control strings) are told
// apart from keys only while answers are awaited: outside that time the same
// bytes are a function key with modifiers, or swallowed.
//
// The strings a terminal sends, asked or unasked, or late, to whichever
// program runs (device control strings, operating system commands such as
// the colour another program asked for, application program commands,
// privacy messages, start of string) are swallowed whole at any time, up to
// the string terminator (Esc \, or BEL after an operating system command).
// A string that does not end is given
// up as any unfinished sequence, when the reader has waited in vain past its
// deadline: the escape delay after its last byte, and at most a second after
// it began. Its bytes stay swallowed and what follows counts again; Esc and
// the letter that opens a string, with nothing after them, are those two
// keys.
//
// The 8-bit forms of the controls (CSI, DCS, OSC, PM, APC, SOS and ST), raw
// or in UTF-8, are read as their 7-bit forms. A raw byte from 128 to 159 is
// such a control where the character set has no character there: always in
// UTF-8, where it begins no character, in the C locale and in the ISO 8859
// sets; where the set has a character there (KOI8-R, the Windows code
// pages), the byte is that character, as typed.

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/host/LocaleText.h"
#include "platform/machine/Keyboard.h"

namespace pw::platform::terminal {

struct MouseReport {
  // A wheel turned one step away from the user (up) or towards the user.
  enum class Action { kPress, kRelease, kMotion, kWheelUp, kWheelDown };
  Action action = Action::kMotion;
  // PC button bits: 1 left, 2 right, 4 middle; 0 for motion without a button
  // and for a release that does not tell which button (all are released).
  std::uint16_t button = 0;
  int col = 0;  // 0-based cell
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

// The answer to the cursor position request (1-based).
struct CursorReport {
  int row = 0;
  int col = 0;
  bool operator==(const CursorReport&) const = default;
};

// Another answer of the terminal: the primary device attributes "CSI ? ...
// c", the secondary "CSI > ... c" (text: the parameters), or a device
// control string "DCS ... ST" (text: what stands between).
struct TerminalReply {
  enum class Kind { kPrimaryAttributes, kSecondaryAttributes, kControlString };
  Kind kind = Kind::kPrimaryAttributes;
  std::string text;
  bool operator==(const TerminalReply&) const = default;
};

using InputEvent = std::variant<Key, MouseReport, CursorReport, TerminalReply>;

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  explicit InputDecoder(std::chrono::milliseconds escape_delay) : escape_delay_(escape_delay) {}

  void Feed(std::string_view bytes, Clock::time_point now);
  // When unfinished input will be decided, if any waits.
  std::optional<Clock::time_point> Deadline() const;
  // Decides unfinished input whose deadline has passed. The reader calls it
  // only after waiting in vain for more bytes, so a sequence split across
  // reads is never cut because the program was busy in between.
  void Expire(Clock::time_point now);

  // Whether the terminal's answers are awaited (see above).
  void AcceptAnswers(bool accept) { accept_answers_ = accept; }

  // The character set typed characters come in (UTF-8 until told).
  void UseCharset(const LocaleText& charset);

  bool HasEvents() const { return !events_.empty(); }
  std::optional<InputEvent> NextEvent();

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kSs3,
    kLinuxFunction,
    kX10Mouse,
    kUtf8,
    kControlString,
    kControlStringEscape
  };

  void Take(std::uint8_t byte);
  void Ground(std::uint8_t byte);
  void FinishCsi(std::uint8_t final_byte);
  // What a finished CSI sequence stands for; a key comes unmodified, with
  // its modifier bits in modifiers.
  std::optional<InputEvent> CsiEvent(const std::string& body, std::uint8_t final_byte,
                                     int& modifiers) const;
  void FinishSs3(std::uint8_t final_byte);
  void FinishX10Mouse();
  void FinishUtf8();
  void Emit(InputEvent event) { events_.push_back(event); }
  void EmitKey(std::uint8_t ch) { Emit(Key{ch, 0}); }
  void EmitScan(std::uint8_t scan) { Emit(Key{0, scan}); }
  // The key of a sequence, with its modifiers.
  void EmitSequenceKey(std::uint8_t scan, int modifiers);
  // What the strings a terminal sends are taken for.
  enum class StringKind { kDeviceControl, kOperatingSystem, kOther };
  // A C1 control, from its 8-bit form.
  void Control1(std::uint8_t byte);
  bool IsControl1(std::uint8_t byte) const;
  // introducer: the letter after Esc, 0 for the 8-bit form.
  void StartString(StringKind kind, std::uint8_t introducer);
  void TakeControlString(std::uint8_t byte);
  void FinishString();
  void Reset();

  std::chrono::milliseconds escape_delay_;
  State state_ = State::kGround;
  std::string sequence_;  // parameter and intermediate bytes, or payload
  bool too_long_ = false;
  bool accept_answers_ = false;
  std::size_t utf8_expected_ = 0;
  StringKind string_kind_ = StringKind::kOther;
  std::uint8_t introducer_ = 0;
  Clock::time_point string_start_{};
  // In UTF-8: the bytes still to come of a character inside a string, and
  // the byte before.
  std::size_t string_utf8_left_ = 0;
  std::uint8_t string_previous_ = 0;
  // Outside UTF-8: the code of each byte of 128 or more, 0 for none, and
  // which bytes from 128 to 159 are C1 controls.
  std::optional<std::array<std::uint8_t, 128>> high_byte_codes_;
  std::bitset<32> c1_controls_;
  Clock::time_point last_byte_{};
  std::deque<InputEvent> events_;
};

// The escape delay: ESCDELAY in milliseconds when it is set to a number,
// else 25 ms.
std::chrono::milliseconds EscapeDelayFrom(const std::optional<std::string>& text);

}  // namespace pw::platform::terminal
