// The bridge's model of a host command's screen fed a flood of output, as a
// pty read of the bridge's size at a time: `seq`'s short lines, long lines of
// text, and a coloured listing with characters outside ASCII.
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/child_screen.h"
#include "bridge/host_program.h"

namespace {

std::string Flood(int kind) {
  std::string text;
  text.reserve(size_t(4) << 20);
  for (int i = 1; text.size() < (size_t(4) << 20); ++i) {
    switch (kind) {
      case 0:
        text += std::to_string(i) + "\r\n";  // as the pty's line discipline gives it
        break;
      case 1:
        text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) +
                " of a long file\r\n";
        break;
      default:
        text +=
            "\033[01;34mdirectory\033[0m  \033[38;5;208mfile\033[0m  "
            "\033[38;2;10;200;30mcaf\xc3\xa9 \xe4\xb8\xad\033[0m e\xcc\x81 " +
            std::to_string(i) + "\r\n";
    }
  }
  return text;
}

void Feed(benchmark::State& state) {
  const std::string flood = Flood(int(state.range(0)));
  bridge::ChildScreen screen({60, 200}, nullptr);
  for (auto _ : state) {
    for (size_t at = 0; at < flood.size(); at += bridge::BRIDGE_READ_BYTES)
      screen.feed(std::string_view(flood).substr(at, bridge::BRIDGE_READ_BYTES));
    benchmark::DoNotOptimize(screen.cellAt(0, 0));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(flood.size()));
}

BENCHMARK(Feed)->ArgName("seq")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Feed)->ArgName("text")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Feed)->ArgName("colour")->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
