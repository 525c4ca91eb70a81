// A paste from the terminal: the decoder collecting it from reads of the
// terminal's size, with an ESC now and then, and the keys that type it.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/input_decoder.h"

namespace {

constexpr size_t READ_BYTES = 4096;  // what the console reads at a time

// Lines of sums with an escape sequence in every tenth, between the markers.
std::string PasteBytes(size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line)
    text += line % 10 == 9 ? "\x1b[A12345+67890*3\r" : "12345+67890*3=\r";
  return "\x1b[200~" + text + "\x1b[201~";
}

void BM_DecodePaste(benchmark::State& state) {
  const std::string bytes = PasteBytes(size_t(state.range(0)));
  std::vector<console::InputEvent> out;
  for (auto _ : state) {
    console::InputDecoder decoder;
    out.clear();
    for (size_t at = 0; at < bytes.size(); at += READ_BYTES)
      decoder.feed(std::string_view(bytes).substr(at, READ_BYTES), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_PasteKeyCodes(benchmark::State& state) {
  std::vector<console::InputEvent> out;
  console::InputDecoder decoder;
  decoder.feed(PasteBytes(size_t(state.range(0))), out);
  const console::InputEvent& paste = out.at(0);
  for (auto _ : state) benchmark::DoNotOptimize(console::PasteKeyCodes(paste));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(paste.text.size()));
}

BENCHMARK(BM_DecodePaste)->Arg(4 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteKeyCodes)->Arg(4 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
