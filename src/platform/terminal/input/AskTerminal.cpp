#include "platform/terminal/input/AskTerminal.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace pw::platform::terminal {
namespace {

// The first answer of the secondary device attributes names the kind of
// terminal. GNU screen passes device control strings on to the terminal it
// runs in, whose answers say nothing about screen; it shows sixteen colours
// whatever its entry says, making the bright ones bold itself where its own
// terminal has only eight.
constexpr int kScreenKind = 83;
// xterm shows 256 colours whatever its TERM says, and direct colour from
// this patch level on.
constexpr int kXtermDirectColorPatch = 331;

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FromHex(std::string_view hex) {
  std::string text;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    unsigned value = 0;
    const auto [_, error] = std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
    if (error != std::errc{}) return {};
    text += static_cast<char>(value);
  }
  return text;
}

std::string ToHex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : text) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

struct Heard {
  std::string version;
  int kind = -1;
  std::optional<int> colors;
  bool rgb = false;
  std::vector<CursorReport> cursors;
};

// "1+r<name>=<value>" in hexadecimal: one capability the terminal knows.
void HearCapability(std::string_view text, Heard& heard) {
  if (!text.starts_with("1+r")) return;
  text.remove_prefix(3);
  const std::size_t equals = text.find('=');
  const std::string name = FromHex(text.substr(0, equals));
  const std::string value =
      equals == std::string_view::npos ? "" : FromHex(text.substr(equals + 1));
  if (name == "colors") heard.colors = Number(value);
  if (name == "RGB") heard.rgb = true;
}

}  // namespace

std::string StartUpQuestions(bool identify, bool utf8) {
  std::string questions = "\x1b[Hx\x1b[1b\x1b[6n";
  if (utf8) questions += "\x1b[H\u2591\x1b[1b\x1b[6n";
  if (identify) {
    questions += "\x1b[>c\x1b[>0q";
    for (const char* name : {"colors", "RGB"}) questions += "\x1bP+q" + ToHex(name) + "\x1b\\";
  }
  return questions + "\x1b[c";
}

TerminalAnswers ReadAnswers(const std::vector<InputEvent>& answers) {
  Heard heard;
  std::vector<std::string_view> strings;
  for (const InputEvent& answer : answers) {
    if (const auto* cursor = std::get_if<CursorReport>(&answer)) heard.cursors.push_back(*cursor);
    const auto* reply = std::get_if<TerminalReply>(&answer);
    if (!reply) continue;
    if (reply->kind == TerminalReply::Kind::kSecondaryAttributes) {
      heard.kind =
          Number(std::string_view(reply->text).substr(0, reply->text.find(';'))).value_or(-1);
    } else if (reply->kind == TerminalReply::Kind::kControlString) {
      strings.push_back(reply->text);
    }
  }
  for (std::string_view text : strings) {
    if (text.starts_with(">|")) {
      heard.version = text.substr(2);
    } else if (heard.kind != kScreenKind) {
      HearCapability(text, heard);
    }
  }

  TerminalAnswers told;
  told.answered = true;
  told.colors = heard.colors.value_or(0);
  told.direct_color = heard.rgb;
  if (heard.version.starts_with("XTerm(")) {
    told.colors = std::max(told.colors, 256);
    told.direct_color =
        told.direct_color ||
        Number(std::string_view(heard.version).substr(6, heard.version.find(')') - 6))
                .value_or(0) >= kXtermDirectColorPatch;
  } else if (heard.version.starts_with("tmux ")) {
    told.colors = std::max(told.colors, 256);
  } else if (heard.kind == kScreenKind) {
    told.colors = 16;
  }
  // A terminal that names itself so is a recent one, and they all report
  // the mouse the xterm way.
  told.mouse = !heard.version.empty();
  const auto repeated = [&](std::size_t probe) {
    return heard.cursors.size() > probe && heard.cursors[probe] == CursorReport{1, 3};
  };
  told.repeat = !repeated(0) ? Repeat::kNone : repeated(1) ? Repeat::kAny : Repeat::kAscii;
  return told;
}

TerminalAnswers AskTerminal(TerminalInput& input, bool identify, bool utf8) {
  const auto answers = input.Ask(StartUpQuestions(identify, utf8), kAnswerTimeout);
  return answers ? ReadAnswers(*answers) : TerminalAnswers{};
}

std::optional<CursorReport> CursorIn(const std::vector<InputEvent>& answers) {
  for (const InputEvent& answer : answers) {
    if (const auto* cursor = std::get_if<CursorReport>(&answer)) return *cursor;
  }
  return std::nullopt;
}

}  // namespace pw::platform::terminal
