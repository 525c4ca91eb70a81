// Renderer cost: the frame after one key (about 25 changed cells) and a full frame.
#include <benchmark/benchmark.h>

#include <string>

#include "console/renderer.h"

namespace {

using console::ColorMode;
using console::Renderer;
using console::TextScreen;

// A busy screen: text in several attributes on every row.
TextScreen SampleScreen() {
  TextScreen screen;
  for (int r = 0; r < console::SCREEN_ROWS; ++r)
    for (int c = 0; c < console::SCREEN_COLS; ++c)
      screen.at(r, c) = {static_cast<uint8_t>('A' + (r * 7 + c) % 26),
                         static_cast<uint8_t>(0x10 * (r % 8) + (c / 10) % 16)};
  return screen;
}

// What one key does: the 25-cell display line gets a new number.
TextScreen AfterKey(const TextScreen& before, int key) {
  TextScreen after = before;
  for (int c = 0; c < 25; ++c)
    after.at(2, 11 + c) = {static_cast<uint8_t>('0' + (c + key) % 10), 0x1E};
  return after;
}

void RenderKeyChange(benchmark::State& state, ColorMode mode) {
  size_t bytes = 0;
  Renderer renderer(mode, [&bytes](std::string_view out) { bytes += out.size(); });
  TextScreen frames[2] = {AfterKey(SampleScreen(), 0), AfterKey(SampleScreen(), 1)};
  renderer.render(frames[0]);
  bytes = 0;
  int i = 0;
  for (auto _ : state) renderer.render(frames[++i & 1]);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / state.iterations();
}

void RenderFullFrame(benchmark::State& state, ColorMode mode) {
  size_t bytes = 0;
  Renderer renderer(mode, [&bytes](std::string_view out) { bytes += out.size(); });
  TextScreen screen = SampleScreen();
  for (auto _ : state) {
    renderer.invalidate();
    renderer.render(screen);
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / state.iterations();
}

BENCHMARK_CAPTURE(RenderKeyChange, truecolor, ColorMode::TRUECOLOR);
BENCHMARK_CAPTURE(RenderKeyChange, color256, ColorMode::COLOR256);
BENCHMARK_CAPTURE(RenderFullFrame, truecolor, ColorMode::TRUECOLOR);
BENCHMARK_CAPTURE(RenderFullFrame, color256, ColorMode::COLOR256);

}  // namespace
