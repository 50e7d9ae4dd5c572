/*
 * Checks terminal output against a terminfo entry: which controls some bytes hold, and whether the
 * entry defines each of them. The constructor reads infocmp's listing, turns each string value
 * back into bytes with Decoded, and has Language expand it into patterns, one for each way its
 * conditionals can go. Add cuts those patterns into controls and keeps the parameters of colour
 * and attribute controls (ESC [ ... m) apart, since a program may join several in one control.
 * Defines then matches a control from ControlsIn against both lists. ControlsIn and Add must cut
 * by the same rules, or a control the entry defines would not be found.
 */
#include "support/EntryControls.h"

#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

namespace pw::test {
namespace {

constexpr char kEsc = '\x1b';

bool Intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
// Digits, colon and semicolon, and also the markers < = > ? (0x3C to 0x3F), which Add tells apart
// later.
bool ParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
// ESC and the letter that opens a control string, ended by ST (or BEL).
bool OpensString(char c) { return c == 'P' || c == ']' || c == 'X' || c == '^' || c == '_'; }

// The name goes through a shell, so it is put in single quotes and a quote inside it is written as
// '\'': a'b becomes 'a'\''b'. Errors are discarded; for a name infocmp does not know, or when it
// cannot run, the listing is empty and the entry ends up with no capabilities.
std::string Infocmp(const std::string& term) {
  std::string quoted = "'";
  for (char c : term) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  FILE* pipe = ::popen(("infocmp -1 -x " + quoted + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string listing;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    listing.append(buffer, count);
  ::pclose(pipe);
  return listing;
}

// A value as infocmp writes it (\E, ^X, \n, \072, \, and the rest) in bytes.
std::string Decoded(std::string_view value) {
  std::string bytes;
  for (std::size_t at = 0; at < value.size(); ++at) {
    const char c = value[at];
    // Control notation keeps the low five bits: ^[ is 0x5B & 0x1F = 0x1B, which is ESC. DEL needs
    // its own case, because ? is 0x3F and would give 0x1F.
    if (c == '^' && at + 1 < value.size()) {
      const char next = value[++at];
      bytes += next == '?' ? '\x7f' : static_cast<char>(next & 0x1F);
      continue;
    }
    if (c != '\\' || at + 1 == value.size()) {
      bytes += c;
      continue;
    }
    const char next = value[++at];
    if (next >= '0' && next <= '7') {
      int code = 0;
      std::size_t digits = 0;
      for (; digits < 3 && at < value.size() && value[at] >= '0' && value[at] <= '7'; ++digits)
        code = code * 8 + (value[at++] - '0');
      // The digit loop stops one past the last digit and the for loop steps on again, so go back
      // one. Otherwise the character after \072 would be lost.
      --at;
      bytes += static_cast<char>(code == 0 ? 0x80 : code);  // \0 stands for NUL
      continue;
    }
    switch (next) {
      case 'E':
      case 'e':
        bytes += kEsc;
        break;
      case 'n':
      case 'l':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'b':
        bytes += '\b';
        break;
      case 'f':
        bytes += '\f';
        break;
      case 's':
        bytes += ' ';
        break;
      default:
        bytes += next;  // \\ \, \: \^
    }
  }
  // Padding such as $<50> is a delay, not output, so it must not stay in the patterns. One without
  // its closing bracket takes the rest of the value with it.
  for (std::size_t at; (at = bytes.find("$<")) != std::string::npos;) {
    const std::size_t end = bytes.find('>', at);
    bytes.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  return bytes;
}

// The parameter language: every way a capability's output can go, each as
// pieces. Expressions, pushes and arithmetic write nothing; %d and its
// relatives write a number, %c a byte, %s a string; %? ... %t ... %e ...
// %; writes one of its branches.
using Piece = EntryControls::Piece;
using Kind = Piece::Kind;
using Pattern = EntryControls::Pattern;

class Language {
 public:
  using Output = Pattern;

  explicit Language(std::string text) : text_(std::move(text)) {}
  std::vector<Output> Outputs() {
    at_ = 0;
    char stop = 0;
    return Sequence(stop);
  }

 private:
  // Alternatives multiply: twelve optional parts in a row give 2^12 = 4096 outputs, just at the
  // limit. Joined drops the combinations beyond it, so a control that only those would write does
  // not count as defined.
  static constexpr std::size_t kMostOutputs = 4096;

  static void Append(std::vector<Output>& outputs, Piece piece) {
    for (Output& output : outputs) output.push_back(piece);
  }
  static std::vector<Output> Joined(const std::vector<Output>& heads,
                                    const std::vector<Output>& tails) {
    std::vector<Output> joined;
    for (const Output& head : heads) {
      for (const Output& tail : tails) {
        if (joined.size() == kMostOutputs) return joined;
        Output both = head;
        both.insert(both.end(), tail.begin(), tail.end());
        joined.push_back(std::move(both));
      }
    }
    return joined;
  }

  // Up to the end, or to %t, %e or %; (left in stop, and passed).
  std::vector<Output> Sequence(char& stop) {
    // One empty output, not none: Append and Joined only extend what is there, so an empty list
    // would stay empty.
    std::vector<Output> outputs(1);
    stop = 0;
    while (at_ < text_.size()) {
      if (text_[at_] != '%' || at_ + 1 == text_.size()) {
        Append(outputs, {Kind::kByte, text_[at_++]});
        continue;
      }
      const char op = text_[at_ + 1];
      at_ += 2;
      if (op == 't' || op == 'e' || op == ';') {
        stop = op;
        return outputs;
      }
      if (op == '%') {
        Append(outputs, {Kind::kByte, '%'});
      } else if (op == 'c') {
        Append(outputs, {Kind::kAnyByte});
      } else if (op == 's') {
        Append(outputs, {Kind::kAnyBytes});
      } else if (op == '?') {
        // Each output so far is continued by each branch: two outputs and three branches make six.
        // Conditional reads up to its own %;, so the stops of a nested conditional do not end this
        // sequence.
        outputs = Joined(outputs, Conditional());
      } else if (op == 'p' || op == 'P' || op == 'g') {
        // Skips the parameter's digit or the variable's name, which would otherwise be taken for
        // output.
        ++at_;
      } else if (op == '\'') {
        // For %'x' the position is on the x: pass it and the closing quote.
        at_ += 2;
      } else if (op == '{') {
        at_ = text_.find('}', at_) + 1;
      } else if (op == ':' || op == '#' || op == ' ' || op == '.' || (op >= '0' && op <= '9') ||
                 op == 'd' || op == 'o' || op == 'x' || op == 'X' || op == '-' || op == '+') {
        // A format: flags, width and precision, then d, o, x, X or s; %+
        // and %- alone are arithmetic.
        std::size_t end = at_ - 1;
        // Starts again at op itself, which may be a flag or a digit. In %2.2d the scan stops at d
        // and gives a number; in %+%d it stops at the second %, so %+ writes nothing and %d is
        // read next.
        while (end < text_.size() &&
               std::string_view(":#-+ .0123456789").find(text_[end]) != std::string_view::npos)
          ++end;
        const char conversion = end < text_.size() ? text_[end] : 0;
        if (std::string_view("doxXs").find(conversion) != std::string_view::npos &&
            conversion != 0) {
          Append(outputs, {conversion == 's' ? Kind::kAnyBytes : Kind::kNumber});
          at_ = end + 1;
        }
      }
      // Anything else is arithmetic, a comparison, %i or %l: no output.
    }
    return outputs;
  }

  // After %?: the branches, one of which is written (none without %e).
  std::vector<Output> Conditional() {
    std::vector<Output> branches;
    bool otherwise = false;
    for (char stop = 0; at_ < text_.size();) {
      std::vector<Output> part = Sequence(stop);
      if (stop == 't') {
        // The condition in part is dropped, as only the text after %t is written. For example
        // %?%p1%{8}%<%t3%p1%d%e9%p1%d%; gives two branches, 3 and a number or 9 and a number.
        // After %e the loop goes round again, as another condition may follow.
        std::vector<Output> then = Sequence(stop);
        branches.insert(branches.end(), then.begin(), then.end());
        if (stop != 'e') break;
        continue;
      }
      // No %t came: the part after the last %e is what is written otherwise.
      branches.insert(branches.end(), part.begin(), part.end());
      otherwise = true;
      break;
    }
    // With no %e part the conditional can write nothing at all, and that is a branch too.
    if (!otherwise) branches.emplace_back();
    return branches;
  }

  std::string text_;
  std::size_t at_ = 0;
};

// Whether pattern from piece k matches text from pos to its end; or, with
// ends, every position up to which it can match (the rest left).
bool Match(const Pattern& pattern, std::size_t k, std::string_view text, std::size_t pos,
           std::set<std::size_t>* ends) {
  if (k == pattern.size()) {
    if (ends != nullptr) ends->insert(pos);
    return pos == text.size();
  }
  switch (pattern[k].kind) {
    case Kind::kByte:
      return pos < text.size() && text[pos] == pattern[k].byte &&
             Match(pattern, k + 1, text, pos + 1, ends);
    case Kind::kAnyByte:
      return pos < text.size() && Match(pattern, k + 1, text, pos + 1, ends);
    case Kind::kNumber: {
      bool matched = false;
      for (std::size_t end = pos; end < text.size() && text[end] >= '0' && text[end] <= '9';) {
        ++end;
        // Match is called before matched is looked at; the other way round, || would skip the call
        // after a first success and ends would lack positions. A number needs at least one digit,
        // and each length is tried: 38 can end after the 3 or after the 8.
        matched = Match(pattern, k + 1, text, end, ends) || matched;
        if (matched && ends == nullptr) return true;
      }
      return matched;
    }
    default: {
      bool matched = false;
      // Starts at pos itself, since a string parameter may be empty.
      for (std::size_t end = pos; end <= text.size(); ++end) {
        matched = Match(pattern, k + 1, text, end, ends) || matched;
        if (matched && ends == nullptr) return true;
      }
      return matched;
    }
  }
}

}  // namespace

std::vector<std::string> ControlsIn(std::string_view bytes) {
  std::vector<std::string> controls;
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c != kEsc) {
      // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would be
      // negative and pass for controls. CR and LF are left out as plain line ends.
      const bool control =
          (static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == '\x7f';
      if (control) controls.emplace_back(1, c);
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    if (end < bytes.size() && bytes[end] == '[') {
      for (++end; end < bytes.size() && ParameterByte(bytes[end]);) ++end;
      while (end < bytes.size() && Intermediate(bytes[end])) ++end;
    } else if (end < bytes.size() && OpensString(bytes[end])) {
      const bool bell_ends = bytes[end] == ']';
      for (++end; end < bytes.size(); ++end) {
        if (bell_ends && bytes[end] == '\a') break;
        if (bytes[end] == kEsc && end + 1 < bytes.size() && bytes[end + 1] == '\\') {
          ++end;
          break;
        }
      }
    } else {
      while (end < bytes.size() && Intermediate(bytes[end])) ++end;
    }
    // The loops above stop on the final byte, so take that one too. For ESC ( B, end is 2 at the B
    // and becomes 3. A control cut off at the end of the bytes is kept as far as it goes.
    end = std::min(end + 1, bytes.size());
    controls.emplace_back(bytes.substr(at, end - at));
    at = end;
  }
  return controls;
}

EntryControls::EntryControls(const std::string& term) {
  std::istringstream listing(Infocmp(term));
  for (std::string line; std::getline(listing, line);) {
    if (line.empty() || line[0] != '\t') continue;
    // Drops the leading tab and the closing comma: a tab followed by am, has four characters, and
    // the two from position 1 are left.
    line = line.substr(1, line.size() >= 2 && line.back() == ',' ? line.size() - 2 : line.npos);
    const std::size_t equals = line.find('=');
    // Flags and numbers have no equals sign, so they are not recorded and Has answers only for
    // string capabilities. Keys and acsc are recorded, though their values add no controls.
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    capabilities_.push_back(name);
    // Keys are what the terminal sends; acsc is a table of characters.
    if (name[0] == 'k' || name == "acsc") continue;
    for (const Pattern& output : Language(Decoded(line.substr(equals + 1))).Outputs()) Add(output);
  }
}

void EntryControls::Add(const Pattern& alternative) {
  // Split as ControlsIn splits bytes, a parameter's number counting as
  // parameter bytes.
  const auto byte_is = [&](std::size_t at, const std::function<bool(char)>& test) {
    return at < alternative.size() && alternative[at].kind == Kind::kByte &&
           test(alternative[at].byte);
  };
  for (std::size_t at = 0; at < alternative.size();) {
    const Piece piece = alternative[at];
    if (piece.kind != Kind::kByte || piece.byte != kEsc) {
      const bool control =
          piece.kind == Kind::kByte && ((static_cast<unsigned char>(piece.byte) < 0x20 &&
                                         piece.byte != '\r' && piece.byte != '\n') ||
                                        piece.byte == '\x7f');
      if (control) controls_.push_back({piece});
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    bool rendition = false;
    std::size_t parameters_from = 0, parameters_to = 0;
    if (byte_is(end, [](char c) { return c == '['; })) {
      parameters_from = ++end;
      while (end < alternative.size() &&
             (alternative[end].kind == Kind::kNumber || byte_is(end, ParameterByte)))
        ++end;
      parameters_to = end;
      while (byte_is(end, Intermediate)) ++end;
      // A rendition ends in m with no intermediate bytes before it. The loop below also rules out
      // the markers from 0x3C up: ESC [ > 4 m is another control, and its parameters must not be
      // joined with colours.
      rendition = parameters_to == end && byte_is(end, [](char c) { return c == 'm'; });
      for (std::size_t p = parameters_from; p < parameters_to; ++p) {
        const Piece parameter = alternative[p];
        if (parameter.kind == Kind::kByte && parameter.byte >= 0x3C) rendition = false;
      }
    } else if (byte_is(end, OpensString)) {
      const bool bell_ends = alternative[end].byte == ']';
      for (++end; end < alternative.size(); ++end) {
        if (bell_ends && byte_is(end, [](char c) { return c == '\a'; })) break;
        if (byte_is(end, [](char c) { return c == kEsc; }) &&
            byte_is(end + 1, [](char c) { return c == '\\'; })) {
          ++end;
          break;
        }
      }
    } else {
      while (byte_is(end, Intermediate)) ++end;
    }
    end = std::min(end + 1, alternative.size());
    controls_.emplace_back(alternative.begin() + static_cast<std::ptrdiff_t>(at),
                           alternative.begin() + static_cast<std::ptrdiff_t>(end));
    if (rendition) {
      renditions_.emplace_back(alternative.begin() + static_cast<std::ptrdiff_t>(parameters_from),
                               alternative.begin() + static_cast<std::ptrdiff_t>(parameters_to));
      // ESC [ m is ESC [ 0 m.
      if (parameters_from == parameters_to) renditions_.push_back({{Kind::kByte, '0'}});
    }
    at = end;
  }
}

bool EntryControls::Has(const std::string& capability) const {
  for (const std::string& name : capabilities_) {
    if (name == capability) return true;
  }
  return false;
}

bool EntryControls::Defines(std::string_view control) const {
  for (const Pattern& pattern : controls_) {
    if (Match(pattern, 0, control, 0, nullptr)) return true;
  }
  // ESC [ p1 ; p2 ; ... m, each run of parameters one of the entry's.
  if (control.size() < 3 || control.substr(0, 2) != "\x1b[" || control.back() != 'm') return false;
  const std::string_view parameters = control.substr(2, control.size() - 3);
  // Positions where a rendition may begin. With renditions 1 and 38;5;number, the parameters
  // 1;38;5;4 go from 0 to 2, and from there to the end at 8. All ends are followed, not just the
  // longest, because a shorter match may be the one that leads to the end.
  std::set<std::size_t> starts{0}, done;
  while (!starts.empty()) {
    const std::size_t from = *starts.begin();
    starts.erase(starts.begin());
    if (!done.insert(from).second) continue;
    for (const Pattern& rendition : renditions_) {
      std::set<std::size_t> ends;
      Match(rendition, 0, parameters, from, &ends);
      for (std::size_t end : ends) {
        // An empty rendition, kept from ESC [ m, matches without moving on, so it cannot stand for
        // a missing parameter.
        if (end == from) continue;
        // Must come before the next line, which reads the character at end. A match that stops
        // short of a semicolon, such as 1 in 15, leads nowhere.
        if (end == parameters.size()) return true;
        if (parameters[end] == ';') starts.insert(end + 1);
      }
    }
  }
  return false;
}

}  // namespace pw::test
