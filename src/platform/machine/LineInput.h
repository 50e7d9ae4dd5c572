#pragma once
// Prompted line input: the prompt is written unchanged, a line is typed with
// echo (Backspace edits, Enter ends), and the reply is taken as one field.
// A reply that cannot be taken is refused: "Redo from start" is written on
// the next row and the prompt is asked again on the row after.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/Keyboard.h"
#include "platform/machine/Screen.h"

namespace pw::platform {

enum class AfterEnter {
  kStayOnRow,  // the cursor stays at the end of the typed text
  kNextRow,    // a line end follows the typed text
};

// Longest line a prompt takes.
inline constexpr std::size_t kMaxInputLine = 255;

// One typed line with echo at the cursor; the hardware cursor is shown while
// it is typed.
std::string ReadLine(Screen& screen, Keyboard& keyboard, AfterEnter after);

// A number: an empty reply gives 0; a reply that is not one number or does
// not fit 16 bits is refused.
std::int16_t InputNumber(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                         AfterEnter after);

// A text field: blanks around it removed, quoted text keeps its commas; a
// reply holding more than one field is refused.
std::string InputText(Screen& screen, Keyboard& keyboard, std::string_view prompt,
                      AfterEnter after);

}  // namespace pw::platform
