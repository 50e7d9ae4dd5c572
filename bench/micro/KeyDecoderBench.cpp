// The key decoder on the input a user's session gives: plain letters, cursor
// keys in both modes, function keys, Alt with a letter and mouse reports,
// each fed as one read, as the terminal delivers them.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string_view>

#include "platform/terminal/input/InputDecoder.h"

namespace {

using pw::platform::terminal::InputDecoder;

constexpr std::array<std::string_view, 12> kReads = {
    "f",      "7",     "\x1b[B",        "\x1bOA",        "\x1b[C",          "\x1b[15~",
    "\x1bOP", "\x1bx", "\x1b[<0;12;7M", "\x1b[<0;12;7m", "\x1b[<35;40;20M", "\r"};

void BM_DecodeTypicalInput(benchmark::State& state) {
  InputDecoder decoder(std::chrono::milliseconds(25));
  const auto now = InputDecoder::Clock::now();
  std::size_t bytes = 0, events = 0;
  for (auto _ : state) {
    for (const std::string_view read : kReads) {
      decoder.Feed(read, now);
      bytes += read.size();
      while (auto event = decoder.NextEvent()) {
        benchmark::DoNotOptimize(*event);
        ++events;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeTypicalInput);

// A burst of Down keys arriving in one read, as when a key repeats faster
// than the program reads.
void BM_DecodeRepeatedKeysInOneRead(benchmark::State& state) {
  InputDecoder decoder(std::chrono::milliseconds(25));
  const auto now = InputDecoder::Clock::now();
  std::string burst;
  for (int i = 0; i < 64; ++i) burst += "\x1b[B";
  std::size_t events = 0;
  for (auto _ : state) {
    decoder.Feed(burst, now);
    while (auto event = decoder.NextEvent()) {
      benchmark::DoNotOptimize(*event);
      ++events;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * burst.size()));
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeRepeatedKeysInOneRead);

}  // namespace
