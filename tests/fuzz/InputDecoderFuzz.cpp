// The input decoder on arbitrary bytes. Each chunk starts with a control
// byte: its low bits give the length of the read that follows, its top bit
// lets the escape delay run out after it, the next one has answers awaited
// during the read. Whatever comes in, the decoder must not fail, what comes
// out must be well formed, and no answer comes while none is awaited.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/input/InputDecoder.h"

using pw::platform::Key;
using pw::platform::terminal::CursorReport;
using pw::platform::terminal::InputDecoder;
using pw::platform::terminal::MouseReport;
using pw::platform::terminal::TerminalReply;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace std::chrono_literals;
  InputDecoder decoder(25ms);
  InputDecoder::Clock::time_point now{};
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>(1 + (control & 15), size - at);
    const bool awaited = (control & 0x40) != 0;
    decoder.AcceptAnswers(awaited);
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), length), now);
    at += length;
    now += 1ms;
    if (control & 0x80) {
      now += 25ms;
      decoder.Expire(now);
    }
    while (auto event = decoder.NextEvent()) {
      if (const Key* key = std::get_if<Key>(&*event)) {
        if (key->Extended() ? key->scan == 0 : key->scan != 0) std::abort();
      } else if (const MouseReport* mouse = std::get_if<MouseReport>(&*event)) {
        if (mouse->col < 0 || mouse->row < 0 || mouse->button > 4) std::abort();
      } else if (std::holds_alternative<TerminalReply>(*event) && !awaited) {
        std::abort();
      }
    }
  }
  return 0;
}
