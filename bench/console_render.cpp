// Renderer cost: the frame after one key (about 25 changed cells, or a calculator's
// few runs of them in several looks) and a full frame.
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

// What a key of the calculator does: the display gets a new number, the button that
// was chosen and the one chosen now swap their colours, a line of the tape changes.
TextScreen AfterButtonKey(int key) {
  TextScreen screen;
  for (int r = 0; r < console::SCREEN_ROWS; ++r)
    for (int c = 0; c < console::SCREEN_COLS; ++c) screen.at(r, c) = {' ', 0x1F};
  for (int button = 0; button < 8; ++button) {
    const int row = 10 + 2 * (button / 4), col = 15 + 6 * (button % 4);
    const uint8_t attr = button == key % 8 ? 0x70 : 0x07;
    for (int c = 0; c < 5; ++c) screen.at(row, col + c) = {' ', attr};
    screen.at(row, col + 2).ch = static_cast<uint8_t>('1' + button);
  }
  for (int c = 0; c < 16; ++c)
    screen.at(2, 20 + c) = {static_cast<uint8_t>(c < 15 - key % 4 ? ' ' : '0' + key % 10), 0x0E};
  for (int c = 0; c < 11; ++c)
    screen.at(5, 44 + c) = {static_cast<uint8_t>(c < key % 11 ? 'x' : ' '), 0x0F};
  return screen;
}

void RenderButtonKey(benchmark::State& state, ColorMode mode) {
  size_t bytes = 0;
  Renderer renderer(mode, [&bytes](std::string_view out) { bytes += out.size(); });
  TextScreen frames[8];
  for (int key = 0; key < 8; ++key) frames[key] = AfterButtonKey(key * 3 + 1);
  renderer.render(frames[0]);
  bytes = 0;
  int i = 0;
  for (auto _ : state) renderer.render(frames[++i & 7]);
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
BENCHMARK_CAPTURE(RenderButtonKey, color256, ColorMode::COLOR256);
BENCHMARK_CAPTURE(RenderFullFrame, truecolor, ColorMode::TRUECOLOR);
BENCHMARK_CAPTURE(RenderFullFrame, color256, ColorMode::COLOR256);

}  // namespace
