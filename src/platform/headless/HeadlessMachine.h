#pragma once
// The headless backend: a whole machine for tests. Keys and mouse states
// come from a script, tones and rests are recorded (nothing sleeps), the
// printer writes into memory or a file, and files are real files.
//
// The script is a timeline. A key in it is typed when the program next
// polls or waits for a key. A mouse state is taken by a status request once
// the program has read the keys ahead of it (they are typed into the
// keyboard buffer first), or at once while a button is held, when the
// program reads no keys. Between mouse states the pointer and buttons stay
// as they were. While the program waits for a key, the mouse states before
// it pass by, and a shown pointer follows them.
// Child input is handed to the next child program as its standard input;
// the child's output lands on the screen at the cursor.
//
// When the program keeps waiting after the script is used up, the run ends
// with InputExhausted, so no test can hang.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/machine/Keyboard.h"
#include "platform/machine/MouseDriver.h"
#include "platform/machine/Platform.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Failure.h"

namespace pw::platform::headless {

// Thrown when the program waits for input that the script will never give.
struct InputExhausted {};

struct ScriptedMouse {
  MouseSample sample;
};
struct ScriptedChildInput {
  std::string bytes;
};
using ScriptEvent = std::variant<Key, ScriptedMouse, ScriptedChildInput>;

struct RecordedTone {
  int frequency;
  double ticks;
};

struct HeadlessConfig {
  Environment environment;          // the program's environment
  std::filesystem::path start_dir;  // host directory current at start
  // The directory started in had been removed: start_dir is the nearest
  // one above it.
  bool start_dir_removed = false;
  bool mouse_driver = false;  // whether interrupt 33h has a driver
  // Printer: the bytes go to memory unless a target file is given; a
  // failing printer raises this message on every write.
  std::optional<std::filesystem::path> printer_file;
  std::optional<std::string> printer_failure;
};

class HeadlessMachine {
 public:
  explicit HeadlessMachine(const HeadlessConfig& config);
  ~HeadlessMachine();

  Platform& platform();

  // Script building.
  HeadlessMachine& Type(std::string_view keys);                     // ordinary keys, CP437
  HeadlessMachine& Press(std::uint8_t scan);                        // an extended key
  HeadlessMachine& Mouse(int col, int row, std::uint16_t buttons);  // 0-based cell
  // A press and release of the left button on a 0-based cell.
  HeadlessMachine& Click(int col, int row);
  HeadlessMachine& ChildInput(std::string_view bytes);
  bool ScriptUsedUp() const;

  // Records.
  const std::vector<RecordedTone>& tones() const;
  const std::vector<std::chrono::milliseconds>& rests() const;
  const std::string& printer_bytes() const;
  int status_requests() const;  // mouse function-3 requests so far
  // Every child started: program and arguments.
  const std::vector<ChildSpec>& children() const;

  Screen& screen();
  Dos& dos();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How a headless run of the whole program ended.
struct RunOutcome {
  enum class Kind { kExited, kInputExhausted } kind;
  int status = 0;  // exit status when kExited
};

// Runs a routine (the whole program, or one command) on the machine and
// reports how it ended: ProgramEnd gives kExited with its status, the
// script running out gives kInputExhausted.
template <class Routine>
RunOutcome RunHeadless(Routine&& routine) {
  try {
    return {RunOutcome::Kind::kExited, routine()};
  } catch (const ProgramEnd& end) {
    return {RunOutcome::Kind::kExited, end.status};
  } catch (const InputExhausted&) {
    return {RunOutcome::Kind::kInputExhausted, 0};
  }
}

}  // namespace pw::platform::headless
