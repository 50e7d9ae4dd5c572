/*
 * Keeps a screen image of what a program has written, using libvterm as the terminal. Feed drives
 * the emulator, Press and Type make it encode keys, and both keys and replies to queries come out
 * through OnOutput to the `reply` function given at construction. The reading methods take rows
 * and columns counted from 1 and turn them into libvterm's counting from 0.
 */
#include "TerminalModel.h"

extern "C" {
#include <vterm.h>
}

namespace bench {
namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Indexed colours as their index, the defaults as -1 (foreground) and -2
// (background), direct colours above 255.
int ColorNumber(const VTermColor& color) {
  // The defaults are tested first because libvterm marks them with a flag beside the colour's
  // type, so a default colour would also pass as indexed or direct.
  if (VTERM_COLOR_IS_DEFAULT_FG(&color)) return -1;
  if (VTERM_COLOR_IS_DEFAULT_BG(&color)) return -2;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  // The added high bit keeps direct colours clear of the indices: direct black is 16777216, not 0.
  return 0x1000000 | color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue;
}

void OnOutput(const char* bytes, size_t length, void* user) {
  auto* reply = static_cast<std::function<void(std::string_view)>*>(user);
  (*reply)(std::string_view(bytes, length));
}

}  // namespace

TerminalModel::TerminalModel(int rows, int cols, std::function<void(std::string_view)> reply)
    : rows_(rows), cols_(cols), reply_(std::move(reply)), vterm_(vterm_new(rows, cols)) {
  vterm_set_utf8(vterm_, 1);
  // libvterm keeps the address of reply_, so the object must not move while vterm_ lives.
  vterm_output_set_callback(vterm_, OnOutput, &reply_);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

TerminalModel::~TerminalModel() { vterm_free(vterm_); }

void TerminalModel::Feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void TerminalModel::Press(Key key) {
  // Indexed by the numeric value of Key, so the two lists must keep the same order.
  static constexpr VTermKey kKeys[] = {VTERM_KEY_UP,    VTERM_KEY_DOWN,   VTERM_KEY_LEFT,
                                       VTERM_KEY_RIGHT, VTERM_KEY_ESCAPE, VTERM_KEY_ENTER};
  vterm_keyboard_key(vterm_, kKeys[static_cast<int>(key)], VTERM_MOD_NONE);
}

void TerminalModel::Type(char32_t character) {
  vterm_keyboard_unichar(vterm_, character, VTERM_MOD_NONE);
}

std::string TerminalModel::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    AppendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
  }
  return text;
}

bool TerminalModel::RowContains(int row, std::string_view text) const {
  return RowText(row).find(text) != std::string::npos;
}

int TerminalModel::FindInRow(int row, std::string_view text) const {
  const std::string line = RowText(row);
  const auto at = line.find(text);
  // Columns start at 1, which leaves 0 free to mean not found. In a row starting "│ Help", a
  // search for "Help" matches at byte 4 but gives column 3.
  if (at == std::string::npos) return 0;
  // Count characters, not bytes, up to the match.
  int col = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  }
  return col;
}

CellLook TerminalModel::LookAt(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return CellLook{ColorNumber(cell.fg), ColorNumber(cell.bg), cell.attrs.reverse != 0,
                  cell.attrs.bold != 0};
}

std::string TerminalModel::Dump() const {
  std::string dump;
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    dump += line + "\n";
  }
  dump.erase(dump.find_last_not_of('\n') + 1);
  return dump + "\n";
}

}  // namespace bench
