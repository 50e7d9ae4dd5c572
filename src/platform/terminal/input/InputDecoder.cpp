#include "platform/terminal/input/InputDecoder.h"

#include <charconv>
#include <vector>

#include "platform/runtime/CodePage437.h"

namespace pw::platform::terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Long enough for the device attributes of terminals that list many
// features.
constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxControlString = 256;
// A terminal sends a string in one go: one still unfinished a second after
// it began is typing after Esc and a letter, or lost on its way.
constexpr std::chrono::milliseconds kStringPatience{1000};
constexpr std::uint8_t kBel = 0x07;
// The 8-bit controls.
constexpr std::uint8_t kSos = 0x98, kCsi = 0x9B, kDcs = 0x90, kSt = 0x9C, kOsc = 0x9D, kPm = 0x9E,
                       kApc = 0x9F;

// The numbers of a parameter string "1;5": an empty field is 0.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    int value = 0;
    const auto field = text.substr(start, end - start);
    const auto [_, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (!field.empty() && error != std::errc{}) return {};
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

// A mouse report from the button code of the X10, SGR and 1015 forms;
// nothing for the extra buttons and a wheel's release.
std::optional<MouseReport> ReportOf(int code, int col, int row, bool released) {
  const bool wheel = (code & (64 | 128)) == 64 && (code & 3) < 2;
  if ((code & (64 | 128)) && !wheel) return std::nullopt;
  static constexpr std::uint16_t kBits[] = {1, 4, 2, 0};  // left, middle, right, none
  MouseReport report;
  report.button = wheel ? 0 : kBits[code & 3];
  report.col = col - 1;
  report.row = row - 1;
  if (wheel) {
    if (released || (code & 32)) return std::nullopt;
    report.action = (code & 1) ? MouseReport::Action::kWheelDown : MouseReport::Action::kWheelUp;
  } else if (code & 32) {
    report.action = MouseReport::Action::kMotion;
  } else if (released || (code & 3) == 3) {
    report.action = MouseReport::Action::kRelease;
  } else {
    report.action = MouseReport::Action::kPress;
  }
  if (report.col < 0 || report.row < 0) return std::nullopt;
  return report;
}

// The scan code of CSI <number> ~.
std::uint8_t TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kIns;
    case 3:
      return scan::kDel;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPgUp;
    case 6:
      return scan::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(scan::kF1 + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(scan::kF1 + 5 + number - 17);
    case 23:
      return scan::kF11;
    case 24:
      return scan::kF12;
    default:
      return 0;
  }
}

// The scan code of the final letter of a cursor-key or F1-F4 sequence.
std::uint8_t LetterKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return scan::kUp;
    case 'B':
      return scan::kDown;
    case 'C':
      return scan::kRight;
    case 'D':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    case 'P':
      return scan::kF1;
    case 'Q':
      return scan::kF1 + 1;
    case 'R':
      return scan::kF1 + 2;
    case 'S':
      return scan::kF1 + 3;
    default:
      return 0;
  }
}

constexpr std::uint8_t kShiftTabScan = 15;

// The modifier bits of the xterm forms, "CSI 1 ; m A" and "CSI n ; m ~",
// where m is 1 + the bits.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

int ModifiersOf(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] > 1 ? params[1] - 1 : 0;
}

// The PC's code of a key with modifiers, Alt before Ctrl as the BIOS takes
// them (Meta counts as Alt). Shift changes only the function keys: with
// NumLock off the BIOS gives the cursor and editing keys their own codes
// with Shift, so Shift+arrow moves as the arrow does.
std::uint8_t ModifiedScan(std::uint8_t scan, int modifiers) {
  struct Codes {
    std::uint8_t plain, shift, ctrl, alt;
  };
  static constexpr Codes kCodes[] = {
      {scan::kUp, scan::kUp, 141, 152},
      {scan::kDown, scan::kDown, 145, 160},
      {scan::kLeft, scan::kLeft, 115, 155},
      {scan::kRight, scan::kRight, 116, 157},
      {scan::kHome, scan::kHome, 119, 151},
      {scan::kEnd, scan::kEnd, 117, 159},
      {scan::kPgUp, scan::kPgUp, 132, 153},
      {scan::kPgDn, scan::kPgDn, 118, 161},
      {scan::kIns, scan::kIns, 146, 162},
      {scan::kDel, scan::kDel, 147, 163},
      {scan::kF11, 135, 137, 139},
      {scan::kF12, 136, 138, 140},
      {kShiftTabScan, kShiftTabScan, 148, 165},
  };
  Codes codes{scan, scan, scan, scan};
  if (scan >= scan::kF1 && scan <= scan::kF10) {
    const int n = scan - scan::kF1;
    codes = {scan, static_cast<std::uint8_t>(84 + n), static_cast<std::uint8_t>(94 + n),
             static_cast<std::uint8_t>(104 + n)};
  }
  for (const Codes& known : kCodes) {
    if (known.plain == scan) codes = known;
  }
  if (modifiers & (kAlt | kMeta)) return codes.alt;
  if (modifiers & kCtrl) return codes.ctrl;
  if (modifiers & kShift) return codes.shift;
  return codes.plain;
}

}  // namespace

std::chrono::milliseconds EscapeDelayFrom(const std::optional<std::string>& text) {
  constexpr std::chrono::milliseconds kDefault{25};
  if (!text) return kDefault;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc{} || end != text->data() + text->size() || value < 0) return kDefault;
  return std::chrono::milliseconds(std::min(value, 10000));
}

void InputDecoder::Feed(std::string_view bytes, Clock::time_point now) {
  if (bytes.empty()) return;
  last_byte_ = now;
  for (char c : bytes) Take(static_cast<std::uint8_t>(c));
}

std::optional<InputDecoder::Clock::time_point> InputDecoder::Deadline() const {
  if (state_ == State::kGround) return std::nullopt;
  const Clock::time_point quiet = last_byte_ + escape_delay_;
  if (state_ != State::kControlString && state_ != State::kControlStringEscape) return quiet;
  return std::min(quiet, string_start_ + kStringPatience);
}

void InputDecoder::Expire(Clock::time_point now) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) return;
  if (state_ == State::kEscape) {
    EmitKey(kEsc);
  } else if (state_ == State::kSs3 && sequence_.empty()) {
    EmitKey(kEsc);  // Esc and O typed
    EmitKey('O');
  } else if (state_ == State::kControlString && introducer_ != 0 && sequence_.empty() &&
             !too_long_) {
    EmitKey(kEsc);  // Esc and a letter typed
    EmitKey(introducer_);
  }
  Reset();
}

void InputDecoder::EmitSequenceKey(std::uint8_t scan_code, int modifiers) {
  EmitScan(ModifiedScan(scan_code, modifiers));
}

std::optional<InputEvent> InputDecoder::NextEvent() {
  if (events_.empty()) return std::nullopt;
  InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void InputDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  too_long_ = false;
}

void InputDecoder::Take(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      Ground(byte);
      return;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte == ']') {
        StartString(StringKind::kOperatingSystem, byte);
      } else if (byte == '_' || byte == '^' || byte == 'X') {
        StartString(StringKind::kOther, byte);
      } else if (byte == 'P') {
        StartString(StringKind::kDeviceControl, byte);
      } else if (byte == kEsc) {
        EmitKey(kEsc);  // the Esc before stood alone
      } else {
        EmitKey(kEsc);
        Reset();
        Ground(byte);
      }
      return;
    case State::kCsi:
    case State::kSs3:
      if (state_ == State::kCsi && sequence_.empty() && byte == '[') {
        state_ = State::kLinuxFunction;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_.size() < kMaxSequence) {
          sequence_ += static_cast<char>(byte);
        } else {
          too_long_ = true;
        }
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (state_ == State::kCsi) {
          FinishCsi(byte);
        } else {
          FinishSs3(byte);
        }
      } else {
        // A control byte breaks the sequence off; the byte counts on its own.
        Reset();
        Ground(byte);
      }
      return;
    case State::kLinuxFunction:
      if (byte >= 'A' && byte <= 'E')
        EmitSequenceKey(static_cast<std::uint8_t>(scan::kF1 + byte - 'A'), 0);
      Reset();
      return;
    case State::kX10Mouse:
      sequence_ += static_cast<char>(byte);
      if (sequence_.size() == 3) FinishX10Mouse();
      return;
    case State::kUtf8:
      if ((byte & 0xC0) != 0x80) {
        Reset();
        Ground(byte);
        return;
      }
      sequence_ += static_cast<char>(byte);
      if (sequence_.size() == utf8_expected_) FinishUtf8();
      return;
    case State::kControlString:
    case State::kControlStringEscape:
      TakeControlString(byte);
      return;
  }
}

void InputDecoder::StartString(StringKind kind, std::uint8_t introducer) {
  Reset();
  state_ = State::kControlString;
  string_kind_ = kind;
  introducer_ = introducer;
  string_start_ = last_byte_;
  string_utf8_left_ = 0;
  string_previous_ = 0;
}

void InputDecoder::TakeControlString(std::uint8_t byte) {
  if (state_ == State::kControlStringEscape) {
    if (byte == '\\') {
      FinishString();
      return;
    }
    // An Esc that does not end the string breaks it off and starts anew.
    Reset();
    state_ = State::kEscape;
    Take(byte);
    return;
  }
  if (byte == kEsc) {
    state_ = State::kControlStringEscape;
    return;
  }
  // In UTF-8 the text of a string may hold characters whose bytes look like
  // an 8-bit ST; ST itself in UTF-8 is C2 9C.
  const bool continues = !high_byte_codes_ && string_utf8_left_ > 0 && (byte & 0xC0) == 0x80;
  if (byte == kSt && (continues ? string_previous_ == 0xC2 : IsControl1(byte))) {
    if (continues && !sequence_.empty()) sequence_.pop_back();
    FinishString();
    return;
  }
  if (byte == kBel && string_kind_ == StringKind::kOperatingSystem) {
    FinishString();
    return;
  }
  if (continues) {
    --string_utf8_left_;
  } else if (!high_byte_codes_ && byte >= 0xC2 && byte <= 0xF4) {
    string_utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  } else {
    string_utf8_left_ = 0;
  }
  string_previous_ = byte;
  if (sequence_.size() < kMaxControlString) {
    sequence_ += static_cast<char>(byte);
  } else {
    too_long_ = true;
  }
}

void InputDecoder::FinishString() {
  if (string_kind_ == StringKind::kDeviceControl && accept_answers_ && !too_long_) {
    Emit(TerminalReply{TerminalReply::Kind::kControlString, sequence_});
  }
  Reset();
}

bool InputDecoder::IsControl1(std::uint8_t byte) const {
  if (byte < 0x80 || byte > 0x9F) return false;
  return !high_byte_codes_ || c1_controls_[byte - 0x80];
}

void InputDecoder::Control1(std::uint8_t byte) {
  switch (byte) {
    case kCsi:
      state_ = State::kCsi;
      return;
    case kDcs:
      StartString(StringKind::kDeviceControl, 0);
      return;
    case kOsc:
      StartString(StringKind::kOperatingSystem, 0);
      return;
    case kSos:
    case kPm:
    case kApc:
      StartString(StringKind::kOther, 0);
      return;
    default:
      return;  // the other C1 controls, and ST alone, mean nothing here
  }
}

void InputDecoder::Ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (IsControl1(byte)) {
    Control1(byte);
  } else if (byte == '\r') {
    EmitKey(13);
  } else if (byte == 0x7F || byte == 0x08) {
    EmitKey(8);
  } else if (byte == 0) {
    // NUL (Ctrl+Space) has no key of its own on the PC.
  } else if (byte < 0x80) {
    EmitKey(byte);
  } else if (high_byte_codes_) {
    if (const std::uint8_t code = (*high_byte_codes_)[byte - 0x80]; code != 0) EmitKey(code);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::kUtf8;
    sequence_.assign(1, static_cast<char>(byte));
    utf8_expected_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  }
  // Any other byte of 128 or more cannot start a character and is ignored.
}

void InputDecoder::UseCharset(const LocaleText& charset) {
  if (charset.utf8()) {
    high_byte_codes_.reset();
    return;
  }
  high_byte_codes_.emplace();
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const auto c = charset.DecodeByte(static_cast<std::uint8_t>(byte));
    if (byte <= 0x9F) c1_controls_[byte - 0x80] = !c || *c == static_cast<char32_t>(byte);
    const auto code = c ? CodeOf(*c) : std::nullopt;
    // As in UTF-8, only characters above 127 are taken.
    (*high_byte_codes_)[byte - 0x80] = code && *code >= 128 ? *code : 0;
  }
}

void InputDecoder::FinishUtf8() {
  const auto decoded = NextUtf8(sequence_);
  Reset();
  if (!decoded) return;
  if (decoded->code >= 0x80 && decoded->code <= 0x9F) {
    Control1(static_cast<std::uint8_t>(decoded->code));
    return;
  }
  // Only characters above 127 are taken: the glyphs that stand for the
  // control codes would otherwise act as Enter, Tab or Esc.
  const auto code = CodeOf(decoded->code);
  if (code && *code >= 128) EmitKey(*code);
}

void InputDecoder::FinishSs3(std::uint8_t final_byte) {
  // Some terminals put the modifier alone before the letter: "Esc O 5 A".
  const std::vector<int> params = Parameters(sequence_);
  const int modifiers = params.size() == 1 && params[0] > 1 ? params[0] - 1 : 0;
  const std::uint8_t key = too_long_ ? 0 : LetterKey(final_byte);
  if (key != 0) EmitSequenceKey(key, modifiers);
  Reset();
}

void InputDecoder::FinishX10Mouse() {
  const auto code = static_cast<std::uint8_t>(sequence_[0]);
  const auto col = static_cast<std::uint8_t>(sequence_[1]);
  const auto row = static_cast<std::uint8_t>(sequence_[2]);
  Reset();
  if (code < 32) return;
  if (auto report = ReportOf(code - 32, col - 32, row - 32, false)) Emit(*report);
}

void InputDecoder::FinishCsi(std::uint8_t final_byte) {
  const std::string body = sequence_;
  const bool too_long = too_long_;
  Reset();
  if (!too_long && body.empty() && final_byte == 'M') {
    state_ = State::kX10Mouse;  // three raw bytes follow
    return;
  }
  int modifiers = 0;
  const std::optional<InputEvent> event =
      too_long ? std::nullopt : CsiEvent(body, final_byte, modifiers);
  if (const Key* key = event ? std::get_if<Key>(&*event) : nullptr) {
    EmitSequenceKey(key->scan, modifiers);
    return;
  }
  if (event) Emit(*event);
}

std::optional<InputEvent> InputDecoder::CsiEvent(const std::string& body, std::uint8_t final_byte,
                                                 int& modifiers) const {
  const char marker = !body.empty() && body[0] >= 0x3C && body[0] <= 0x3F ? body[0] : 0;
  const std::vector<int> params = Parameters(std::string_view(body).substr(marker ? 1 : 0));
  if (params.empty()) return std::nullopt;  // intermediates or malformed numbers

  if (marker == '<' && (final_byte == 'M' || final_byte == 'm') && params.size() == 3) {
    if (auto report = ReportOf(params[0], params[1], params[2], final_byte == 'm')) return *report;
    return std::nullopt;
  }
  if (marker == '?' && final_byte == 'R' && params.size() >= 2)
    return CursorReport{params[0], params[1]};
  if (accept_answers_ && (marker == '?' || marker == '>') && final_byte == 'c') {
    return TerminalReply{marker == '?' ? TerminalReply::Kind::kPrimaryAttributes
                                       : TerminalReply::Kind::kSecondaryAttributes,
                         body.substr(1)};
  }
  if (marker) return std::nullopt;
  if (accept_answers_ && final_byte == 'R' && params.size() == 2) {
    return CursorReport{params[0], params[1]};
  }

  if (final_byte == 'M' && params.size() == 3) {  // the 1015 form: decimal X10 fields
    if (params[0] < 32) return std::nullopt;
    if (auto report = ReportOf(params[0] - 32, params[1], params[2], false)) return *report;
    return std::nullopt;
  }
  modifiers = ModifiersOf(params);
  if (final_byte == '~') {
    if (const std::uint8_t key = TildeKey(params[0]); key != 0) return Key{0, key};
    return std::nullopt;
  }
  if (final_byte == 'Z') return Key{0, kShiftTabScan};
  // Modified forms carry "1;<modifier>"; F1-F4 with any other first number
  // would be a cursor report in the short form, which is never asked for.
  if (params[0] > 1) return std::nullopt;
  if (const std::uint8_t key = LetterKey(final_byte); key != 0) return Key{0, key};
  return std::nullopt;
}

}  // namespace pw::platform::terminal
