/*
 * Builds a machine whose input comes from a script and whose sounds and printed bytes are kept for
 * a test to inspect. The script-building calls append events to one shared input object, from
 * which the keyboard, the mouse driver and child programs draw as the program runs. The program
 * sees the parts through the platform, while the test reads the records through the accessors. The
 * building calls return the machine itself, so they can be chained.
 */
#include "platform/headless/HeadlessMachine.h"

#include "platform/headless/CapturedChildren.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/runtime/Failure.h"

namespace pw::platform::headless {
namespace {

class RecordingSound : public Sound {
 public:
  void Tone(int frequency, double ticks) override { tones.push_back({frequency, ticks}); }
  void Rest(std::chrono::milliseconds length) override { rests.push_back(length); }

  std::vector<RecordedTone> tones;
  std::vector<std::chrono::milliseconds> rests;
};

// The printer of a test: bytes kept in memory (and passed on to a real
// target when one is set), or a printer that always fails.
class RecordingPrinter : public Printer {
 public:
  explicit RecordingPrinter(const HeadlessConfig& config) : failure_(config.printer_failure) {
    if (config.printer_file) {
      // The path is handed over as the PWLPT1 variable of an environment made only for this call;
      // the configured environment of the program is not touched.
      target_ = MakeLpt1Printer(Environment({{"PWLPT1", config.printer_file->string()}}));
    }
  }
  void Write(std::string_view bytes) override {
    // A failing printer throws before anything is passed on or recorded, so its record stays
    // empty.
    if (failure_) throw Failure(*failure_);
    // The target comes first: if its write throws, the bytes are not recorded.
    if (target_) target_->Write(bytes);
    bytes_ += bytes;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::optional<std::string> failure_;
  std::unique_ptr<Printer> target_;
  std::string bytes_;
};

}  // namespace

// The order of the members matters: they are constructed as declared, and the later ones hold
// references to the screen and input, the platform to nearly all of them. Keep a part above those
// that use it.
struct HeadlessMachine::Impl {
  explicit Impl(const HeadlessConfig& config)
      : keyboard(input),
        dos(config.environment, config.start_dir, config.start_dir_removed),
        printer(config),
        children(input, screen),
        mouse(input, screen),
        platform{screen,
                 keyboard,
                 sound,
                 dos,
                 printer,
                 children,
                 config.mouse_driver ? &mouse : nullptr} {
    // The bell becomes a recorded tone like any other. Both callbacks capture this, which stays
    // valid because the Impl lives on the heap and never moves.
    screen.SetBell([this] { sound.Tone(800, 4); });
    input.OnMouseMoved([this] { mouse.Moved(); });
  }

  Screen screen;
  ScriptedInput input;
  Keyboard keyboard;
  RecordingSound sound;
  Dos dos;
  RecordingPrinter printer;
  CapturedChildren children;
  MouseDriver mouse;
  Platform platform;
};

HeadlessMachine::HeadlessMachine(const HeadlessConfig& config)
    : impl_(std::make_unique<Impl>(config)) {}
// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
HeadlessMachine::~HeadlessMachine() = default;

Platform& HeadlessMachine::platform() { return impl_->platform; }
Screen& HeadlessMachine::screen() { return impl_->screen; }
Dos& HeadlessMachine::dos() { return impl_->dos; }

HeadlessMachine& HeadlessMachine::Type(std::string_view keys) {
  // Each byte becomes one key, so UTF-8 text outside ASCII would be typed as several wrong keys.
  for (char c : keys) impl_->input.Add(Key{static_cast<std::uint8_t>(c), 0});
  return *this;
}

HeadlessMachine& HeadlessMachine::Press(std::uint8_t scan) {
  // A zero character code with the scan code beside it marks an extended key.
  impl_->input.Add(Key{0, scan});
  return *this;
}

HeadlessMachine& HeadlessMachine::Mouse(int col, int row, std::uint16_t buttons) {
  impl_->input.Add(ScriptedMouse{MouseSample{col, row, buttons}});
  return *this;
}

HeadlessMachine& HeadlessMachine::Click(int col, int row) {
  // Two timeline states, so two status requests are needed to see the whole click; going from 1 to
  // 0 is what the input counts as a release.
  return Mouse(col, row, 1).Mouse(col, row, 0);
}

HeadlessMachine& HeadlessMachine::ChildInput(std::string_view bytes) {
  // Neighbouring pieces are joined for one child, but a key or mouse state between them leaves the
  // later piece for another child.
  impl_->input.Add(ScriptedChildInput{std::string(bytes)});
  return *this;
}

// Also false while keys have left the timeline for the typed buffer but are still unread.
bool HeadlessMachine::ScriptUsedUp() const { return impl_->input.UsedUp(); }
const std::vector<RecordedTone>& HeadlessMachine::tones() const { return impl_->sound.tones; }
const std::vector<std::chrono::milliseconds>& HeadlessMachine::rests() const {
  return impl_->sound.rests;
}
const std::string& HeadlessMachine::printer_bytes() const { return impl_->printer.Bytes(); }
int HeadlessMachine::status_requests() const { return impl_->input.status_requests(); }
const std::vector<ChildSpec>& HeadlessMachine::children() const {
  return impl_->children.Started();
}

}  // namespace pw::platform::headless
