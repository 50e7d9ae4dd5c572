// The renderer's diff: what a flush costs when nothing, one row, or every
// cell changed since the last one, in each palette (0 the terminal's
// sixteen colours, 1 the PC's as table entries, 2 the PC's as direct
// colour). The counter "bytes" is what each flush sends to the terminal.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/machine/Screen.h"
#include "platform/terminal/output/Renderer.h"

namespace {

using pw::platform::Screen;
using pw::platform::terminal::Palette;
using pw::platform::terminal::Renderer;

// A screen shaped like the menu: a shaded background, a framed pull-down, a
// highlighted entry and a highlighted bottom row. `variant` shifts every
// character and colour so that two variants differ in every cell.
void PaintMenuLike(Screen& screen, int variant) {
  const int fg = 7 - variant, bg = variant;
  screen.SetColors(fg, bg);
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.Locate(row, 1);
    screen.Write(std::string(Screen::kCols, static_cast<char>(176 + variant)));
  }
  for (int row = 4; row <= 12; ++row) {
    screen.Locate(row, 4);
    screen.Write(
        std::string(32, static_cast<char>(row == 4 || row == 12 ? 205 : 'a' + row + variant)));
  }
  screen.SetColors(15, fg);
  screen.Locate(5, 5);
  screen.Write(variant == 0 ? "1.  Display directory of files" : "2.  Select file mask [*.*]    ");
  screen.Locate(25, 1);
  screen.Write(std::string(Screen::kCols, static_cast<char>('A' + variant)));
}

// A renderer in the palette the benchmark's argument names that has sent
// `screen` in full.
Renderer SentInFull(Screen& screen, const benchmark::State& state) {
  Renderer renderer;
  renderer.UsePalette(static_cast<Palette>(state.range(0)));
  renderer.RepaintAll(screen);
  renderer.Render(screen);
  return renderer;
}

// The benchmark loop: `change` readies a screen for each flush.
template <typename Change>
void MeasureFlushes(benchmark::State& state, Renderer& renderer, Change change) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.Render(change());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Every cell written again with the value it holds, as a full repaint of an
// unchanged screen does (the screen marks every cell it was told to write).
void BM_RenderUnchangedScreen(benchmark::State& state) {
  Screen screen;
  PaintMenuLike(screen, 0);
  Renderer renderer = SentInFull(screen, state);
  MeasureFlushes(state, renderer, [&]() -> Screen& {
    screen.MarkAllChanged();
    return screen;
  });
}
BENCHMARK(BM_RenderUnchangedScreen)->DenseRange(0, 2);

// One row of text changes, as when the highlight moves or a help line is
// written.
void BM_RenderOneChangedRow(benchmark::State& state) {
  Screen screen;
  PaintMenuLike(screen, 0);
  Renderer renderer = SentInFull(screen, state);
  const std::string rows[2] = {std::string(Screen::kCols, 'x'), std::string(Screen::kCols, 'y')};
  int turn = 0;
  MeasureFlushes(state, renderer, [&]() -> Screen& {
    screen.SetColors(15, 7);
    screen.Locate(25, 1);
    screen.Write(rows[turn ^= 1]);
    return screen;
  });
}
BENCHMARK(BM_RenderOneChangedRow)->DenseRange(0, 2);

// Every cell differs from what was sent, characters and colours: two
// screens shown in turn.
void BM_RenderEverythingChanged(benchmark::State& state) {
  Screen screens[2];
  PaintMenuLike(screens[0], 0);
  PaintMenuLike(screens[1], 1);
  Renderer renderer = SentInFull(screens[0], state);
  int turn = 0;
  MeasureFlushes(state, renderer, [&]() -> Screen& {
    Screen& screen = screens[turn ^= 1];
    screen.MarkAllChanged();
    return screen;
  });
}
BENCHMARK(BM_RenderEverythingChanged)->DenseRange(0, 2);

}  // namespace
