// The filter between a host command's output and the user's terminal, on floods a
// command writes: `seq` (plain lines), colourful output (a colour or two on every
// word, 256-colour and true-colour forms, some UTF-8), and a full-screen program's
// redraw (cursor moves, SGR, the title, a mode or two of its own), fed in the
// bridge's reads. The rate is of the command's bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bridge/host_program.h"
#include "bridge/pass_filter.h"

namespace {

std::string SeqOutput() {
  std::string text;
  for (int i = 1; i <= 2000000; ++i) text.append(std::to_string(i)).push_back('\n');
  return text;
}

std::string ColourfulOutput() {
  static constexpr std::string_view WORDS[] = {
      "drwxr-xr-x", "alice", "4096", "Jan", "src", "caf\xc3\xa9", "README.md", "\xe2\x86\x92"};
  std::string text;
  unsigned colour = 0;
  while (text.size() < 20 * 1024 * 1024) {
    for (int word = 0; word < 12; ++word) {
      switch (word % 3) {
        case 0:
          text.append("\x1b[38;5;").append(std::to_string(colour++ % 256)).append("m");
          break;
        case 1:
          text.append("\x1b[1;38;2;")
              .append(std::to_string(colour % 256))
              .append(";80;")
              .append(std::to_string(255 - colour % 256))
              .append("m");
          break;
        default:
          text.append("\x1b[4;34m");
          break;
      }
      text.append(WORDS[(colour + word) % 8]).append("\x1b[0m ");
    }
    text.append("\r\n");
  }
  return text;
}

std::string FullScreenOutput() {
  std::string text = "\x1b[?1049h\x1b[?1000;1006h\x1b[?2004h\x1b]0;editor\x07";
  int frame = 0;
  while (text.size() < 20 * 1024 * 1024) {
    text.append("\x1b[?25l\x1b[H");
    for (int row = 1; row <= 50; ++row) {
      text.append("\x1b[").append(std::to_string(row)).append(";1H\x1b[2K");
      text.append("\x1b[38;5;244m").append(std::to_string(row + frame)).append("\x1b[m ");
      text.append("\x1b[33mint\x1b[m value = \x1b[35m42\x1b[m; \x1b[3;32m// a comment\x1b[m");
    }
    text.append("\x1b[50;1H\x1b[7m-- INSERT --\x1b[m\x1b[12;8H\x1b[?25h");
    ++frame;
  }
  return text;
}

void Filter(benchmark::State& state, const std::string& output) {
  std::string out;
  for (auto _ : state) {
    bridge::PassFilter filter;
    for (size_t at = 0; at < output.size(); at += bridge::BRIDGE_READ_BYTES) {
      out.clear();
      filter.feed(std::string_view(output).substr(at, bridge::BRIDGE_READ_BYTES), out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(output.size()));
}

void BM_PassFilterSeq(benchmark::State& state) {
  static const std::string output = SeqOutput();
  Filter(state, output);
}
BENCHMARK(BM_PassFilterSeq)->Unit(benchmark::kMillisecond);

void BM_PassFilterColourful(benchmark::State& state) {
  static const std::string output = ColourfulOutput();
  Filter(state, output);
}
BENCHMARK(BM_PassFilterColourful)->Unit(benchmark::kMillisecond);

void BM_PassFilterFullScreen(benchmark::State& state) {
  static const std::string output = FullScreenOutput();
  Filter(state, output);
}
BENCHMARK(BM_PassFilterFullScreen)->Unit(benchmark::kMillisecond);

}  // namespace
