/*
 * Turns requests for a cursor cell, an attribute byte or a glyph into control bytes gathered in
 * one buffer until TakeOutput hands them over. Each request is compared with the tracked state and
 * sends the difference; a cursor at 0 or unset colours mean unknown and force the full control.
 * The looks' controls are prepared ahead, so new controls or a new palette prepare them again. Raw
 * bytes bypass the tracking, so Forget must follow those that move the cursor or change the looks.
 */
#include "platform/terminal/output/AnsiWriter.h"

namespace pw::platform::terminal {
namespace {

int ForegroundOf(std::uint8_t attr) { return attr & 15; }
// Bit 7 takes no part in the looks: 0x97 gives background 1, as 0x17 does.
int BackgroundOf(std::uint8_t attr) { return (attr >> 4) & 7; }

// The parameters of a control that is one select-graphic-rendition control
// and nothing else.
std::optional<std::string> ParametersOf(const std::string& control) {
  const auto split = SplitSgr(control);
  if (!split || !split->before.empty() || !split->after.empty()) return std::nullopt;
  return split->parameters;
}

}  // namespace

AnsiWriter::AnsiWriter() : controls_(XtermControls()) { PrepareLooks(); }

void AnsiWriter::UseControls(const TerminalControls& controls) {
  controls_ = controls;
  PrepareLooks();
  Forget();
}

void AnsiWriter::UsePalette(Palette palette) {
  palette_ = palette;
  PrepareLooks();
  // The same byte may look different in the new palette; left set, it would make SetAttribute
  // return early.
  attr_.reset();
}

void AnsiWriter::PrepareLooks() {
  const auto look = [](std::string control) {
    auto parameters = ParametersOf(control);
    return Look{std::move(control), std::move(parameters)};
  };
  reset_ = SplitSgr(controls_.sgr0);
  bold_ = look(controls_.bold);
  reverse_ = look(controls_.rev);
  // LookOf gives no colours in monochrome, so the colour tables are not consulted and may keep old
  // entries.
  if (palette_ == Palette::kMonochrome) return;
  for (int color = 0; color < 16; ++color)
    foregrounds_[color] = look(ForegroundControl(controls_, ColorIn(palette_, color)));
  for (int color = 0; color < 8; ++color)
    backgrounds_[color] = look(BackgroundControl(controls_, ColorIn(palette_, color)));
}

std::string AnsiWriter::Joined(std::initializer_list<const Look*> looks) {
  std::string parameters, controls;
  bool one = true;
  for (const Look* look : looks) {
    if (look == nullptr) continue;
    controls += look->control;
    // One look that is not a plain SGR control makes all of them go out separately. Otherwise
    // parameters 1 and 31 become ESC[1;31m.
    if (!look->parameters) one = false;
    if (!one) continue;
    if (!parameters.empty()) parameters += ';';
    parameters += *look->parameters;
  }
  if (!one) return controls;
  return parameters.empty() ? std::string() : "\x1b[" + parameters + "m";
}

std::string AnsiWriter::Reset(std::initializer_list<const Look*> looks) const {
  bool one = reset_.has_value();
  bool any = false;
  for (const Look* look : looks) {
    if (look == nullptr) continue;
    any = true;
    if (!look->parameters) one = false;
  }
  // With no looks to add, or some that cannot be merged, sgr0 goes out whole and first, since it
  // would undo looks set before it.
  if (!any || !one) return controls_.sgr0 + Joined(looks);
  // The reset's own parameters lead, so the looks after them survive. If they are empty,
  // ESC[;1;31m still resets, because an empty parameter counts as 0.
  std::string parameters = reset_->parameters;
  for (const Look* look : looks) {
    if (look != nullptr) parameters.append(";").append(*look->parameters);
  }
  return reset_->before + "\x1b[" + parameters + "m" + reset_->after;
}

void AnsiWriter::Forget() {
  row_ = col_ = 0;
  attr_.reset();
  cursor_visible_.reset();
  alternate_enabled_ = false;
}

std::string AnsiWriter::Address(int row, int col) const {
  return Filled(controls_.cup, row - 1, col - 1);
}

void AnsiWriter::MoveTo(int row, int col) {
  if (CursorAt(row, col)) return;
  std::string move = Address(row, col);
  const auto shorter = [&move](std::string other) {
    // A tie keeps the earlier move, and an empty control, one the entry lacks, is passed over.
    // From column 10 to 11 of row 5, ESC[C (3 bytes) beats ESC[5;11H (7).
    if (!other.empty() && other.size() < move.size()) move = std::move(other);
  };
  if (row_ == row && col_ != 0) {
    if (col == col_ + 1) shorter(controls_.cuf1);
    shorter(Filled(controls_.hpa, col - 1));
  }
  if (col_ == col && row_ != 0) shorter(Filled(controls_.vpa, row - 1));
  if (row == 1 && col == 1) shorter(controls_.home);
  out_ += move;
  row_ = row;
  col_ = col;
}

void AnsiWriter::LeaveAlternateSet() {
  if (!in_alternate_) return;
  out_ += alternate_.leave;
  in_alternate_ = false;
}

void AnsiWriter::SetAttribute(std::uint8_t attr) {
  if (attr_ == attr) return;
  const ColorLook want = LookOf(palette_, ForegroundOf(attr), BackgroundOf(attr));
  if (attr_) {
    const ColorLook have = LookOf(palette_, ForegroundOf(*attr_), BackgroundOf(*attr_));
    attr_ = attr;
    // Only the reset takes bold away everywhere: the Linux console keeps the
    // intensity of a bright colour through any other change.
    if ((!have.bold || want.bold) && (!have.reverse || want.reverse)) {
      // In eight colours, going from 0x07 to 0x0F sends bold alone, as both foregrounds are index
      // 7; going back must lose bold and takes the reset below.
      out_ += Joined(
          {want.bold && !have.bold ? &bold_ : nullptr,
           want.reverse && !have.reverse ? &reverse_ : nullptr,
           want.foreground != have.foreground ? &foregrounds_[ForegroundOf(attr)] : nullptr,
           want.background != have.background ? &backgrounds_[BackgroundOf(attr)] : nullptr});
      return;
    }
  }
  attr_ = attr;
  // The reset may shift the character set back, as some entries' sgr0 does.
  LeaveAlternateSet();
  out_ += ColorSequence(attr);
  // ESC ) designates the G1 character set, so an sgr0 containing it undoes the enabling, which Put
  // must then send again.
  if (controls_.sgr0.find("\x1b)") != std::string::npos) alternate_enabled_ = false;
}

std::string AnsiWriter::ColorSequence(std::uint8_t attr) const {
  const ColorLook look = LookOf(palette_, ForegroundOf(attr), BackgroundOf(attr));
  return Reset({look.bold ? &bold_ : nullptr, look.reverse ? &reverse_ : nullptr,
                look.foreground ? &foregrounds_[ForegroundOf(attr)] : nullptr,
                look.background ? &backgrounds_[BackgroundOf(attr)] : nullptr});
}

void AnsiWriter::Put(const TerminalGlyph& glyph, int last_col) {
  if (glyph.alternate != in_alternate_) {
    if (glyph.alternate && !alternate_enabled_) {
      out_ += alternate_.enable;
      alternate_enabled_ = true;
    }
    out_ += glyph.alternate ? alternate_.enter : alternate_.leave;
    in_alternate_ = glyph.alternate;
  }
  if (glyph.reversed) {
    // Its colours stay in force until they are set again.
    out_ += controls_.rev;
    attr_.reset();
  }
  out_ += glyph.bytes;
  if (col_ == 0) return;
  if (col_ >= last_col) {
    row_ = col_ = 0;
  } else {
    ++col_;
  }
}

void AnsiWriter::Repeat(int count, int last_col) {
  // The entry's repeat writes the character, then the control that repeats
  // it; without one, the control the terminal was seen to carry out.
  const std::string repeat = Filled(controls_.rep, 'x', count + 1);
  // The glyph is already on the screen, so the leading x is dropped. The entry's count includes
  // that first character, hence count + 1: for 12 more, x ESC[12b becomes ESC[12b.
  out_ += repeat.starts_with('x') ? repeat.substr(1) : "\x1b[" + std::to_string(count) + "b";
  if (col_ == 0) return;
  // With 80 columns and the cursor at 70, 10 more end at 80 and stay known; 11 fill the last
  // column and do not.
  if (col_ + count > last_col) {
    row_ = col_ = 0;
  } else {
    col_ += count;
  }
}

void AnsiWriter::Clear() {
  out_ += controls_.clear;
  if (!controls_.clear.empty()) row_ = col_ = 1;
}

void AnsiWriter::ClearInTerminalColors() {
  LeaveAlternateSet();
  out_ += controls_.sgr0;
  // Forget comes before Clear, which then records the cursor at the top left; the other way round
  // that position would be lost.
  Forget();
  Clear();
}

void AnsiWriter::ShowCursor(bool visible) {
  // After Forget the state is unset and equals neither value, so the next call sends its control.
  if (controls_.civis.empty() || controls_.cnorm.empty() || cursor_visible_ == visible) return;
  out_ += visible ? controls_.cnorm : controls_.civis;
  cursor_visible_ = visible;
}

std::string AnsiWriter::TakeOutput() {
  // Leaving the set must precede the swap to be part of the bytes taken. The tracked cursor and
  // colours carry over, so the pieces must reach the terminal in order.
  LeaveAlternateSet();
  std::string taken;
  taken.swap(out_);
  return taken;
}

}  // namespace pw::platform::terminal
