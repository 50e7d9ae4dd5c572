#include "platform/terminal/input/TerminalInput.h"

#include <algorithm>
#include <csignal>

namespace pw::platform::terminal {
namespace {

// A generous bound for type-ahead; as in the PC's keyboard buffer, keys
// typed into a full buffer are lost.
constexpr std::size_t kMaxBufferedKeys = 4096;
// Reads taken to empty the terminal of what has come.
constexpr int kMaxDiscardReads = 64;

}  // namespace

void TerminalInput::Pump(std::optional<std::chrono::milliseconds> wait) {
  using Clock = InputDecoder::Clock;
  // Unfinished input shortens the wait to its deadline.
  if (const auto deadline = decoder_.Deadline()) {
    // The cast drops the fraction of a millisecond, so one is added: with 2.7 ms left the wait is
    // 3 ms, and the deadline has passed when Expire looks at the clock.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()) +
        std::chrono::milliseconds(1);
    if (!wait || left < *wait) wait = std::max(left, std::chrono::milliseconds(0));
  }
  const Tty::Ready ready = tty_.Wait(wait, resize_.Fd());
  if (ready.extra && resize_.Acknowledge() && on_resize_) on_resize_();
  if (ready.input) {
    bool hung_up = false;
    const std::string bytes = tty_.ReadAvailable(hung_up);
    if (hung_up) {
      // The terminal is gone: end as the hang-up signal ends the program.
      std::raise(SIGHUP);
    }
    decoder_.Feed(bytes, Clock::now());
  } else {
    decoder_.Expire(Clock::now());
  }
  while (auto event = decoder_.NextEvent()) Route(*event);
}

void TerminalInput::Route(const InputEvent& event) {
  if (const Key* key = std::get_if<Key>(&event)) {
    ++arrivals_;
    // A key lost to a full buffer has still been counted as an arrival.
    if (keys_.size() < kMaxBufferedKeys) keys_.push_back(*key);
  } else if (const MouseReport* mouse = std::get_if<MouseReport>(&event)) {
    ++arrivals_;
    last_mouse_report_ = InputDecoder::Clock::now();
    if (mouse_sink_) mouse_sink_(*mouse);
  } else if (asking_) {
    answers_.push_back(event);
  }
}

std::optional<Key> TerminalInput::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  ++taken_;
  return key;
}

void TerminalInput::DiscardKeys() {
  // The bound ends the loop even if the terminal never stops sending.
  for (int read = 0; read < kMaxDiscardReads && tty_.Wait(std::chrono::milliseconds(0)).input;
       ++read) {
    Pump(std::chrono::milliseconds(0));
  }
  keys_.clear();
}

std::optional<std::vector<InputEvent>> TerminalInput::Ask(std::string_view questions,
                                                          std::chrono::milliseconds timeout) {
  // What came before the questions answers none of them: a report another
  // program asked for, come late, must not end the round before its own
  // answers come.
  for (int read = 0; read < kMaxDiscardReads && tty_.Wait(std::chrono::milliseconds(0)).input;
       ++read) {
    Pump(std::chrono::milliseconds(0));
  }
  answers_.clear();
  asking_ = true;
  decoder_.AcceptAnswers(true);
  tty_.Write(questions);
  const auto until = InputDecoder::Clock::now() + timeout;
  const auto finished = [this] {
    return std::any_of(answers_.begin(), answers_.end(), [](const InputEvent& answer) {
      const auto* reply = std::get_if<TerminalReply>(&answer);
      return reply && reply->kind == TerminalReply::Kind::kPrimaryAttributes;
    });
  };
  while (!finished()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - InputDecoder::Clock::now());
    if (left.count() <= 0) break;
    Pump(left);
  }
  decoder_.AcceptAnswers(false);
  asking_ = false;
  if (!finished()) return std::nullopt;
  return std::move(answers_);
}

}  // namespace pw::platform::terminal
