// Start-up as the user sees it: exec of the real program on a pseudo-terminal to its
// first frame, and to the complete window (the last output before the opened
// window goes quiet), with its animation and with --quick. Measured with a terminal
// that answers the start-up probe, one
// that never answers, and from a directory of 20,000 files (with and without the
// user's own copies of the data files, which are then found by their exact names); the floors are
// the exec of /bin/echo to its first byte, in the same run, and the opening's own pauses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_process.h"
#include "sample_stats.h"
#include "scratch_directory.h"

namespace {

constexpr int RUNS = 8;
constexpr int FRAME_LIMIT_MS = 10000;
constexpr int CROWD = 20000;
// A full frame begins by clearing the screen.
constexpr std::string_view FIRST_FRAME = "\x1b[2J";

namespace fs = std::filesystem;

// The user's own copies of the screen images and the table, found by their exact names.
void AddOwnData(const bench::ScratchDirectory& dir) {
  for (const char* name : {"CALCSCRN.CLR", "CALCSCRN.MON", "TALLYPOP.TBL"})
    fs::copy_file(bench::DataDirectory() / name, dir.path() / name);
  dir.settle();
}

// Milliseconds from exec to the first frame; negative when none came.
double FirstFrameMs(const std::string& directory, bool answerProbe) {
  bench::PtyProcess program({bench::TallypopPath()}, {directory, false, answerProbe});
  std::string output;
  if (!program.receiveUntil(output, FIRST_FRAME, FRAME_LIMIT_MS)) return -1;
  return bench::MsBetween(program.started(), bench::Clock::now());
}

// Milliseconds from exec to the last output of the window's opening.
double CompleteWindowMs(const std::string& directory, bool quick = false) {
  std::vector<std::string> argv = {bench::TallypopPath()};
  if (quick) argv.push_back("--quick");
  bench::PtyProcess program(argv, {directory, false, true});
  std::string output;
  const auto last = bench::WaitForWindow(program, output);
  return last ? bench::MsBetween(program.started(), *last) : -1;
}

double EchoMs() {
  bench::PtyProcess echo({"/bin/echo", "x"}, {});
  std::string output;
  if (!echo.receiveUntil(output, "x", FRAME_LIMIT_MS)) return -1;
  return bench::MsBetween(echo.started(), bench::Clock::now());
}

void StartUp(benchmark::State& state) {
  const bench::ScratchDirectory empty(0), crowded(CROWD), crowdedOwn(CROWD);
  AddOwnData(crowdedOwn);
  std::vector<double> first, silent, inCrowd, inCrowdOwn, window, quick, floor;
  for (auto _ : state) {
    for (int run = 0; run < RUNS; ++run) {
      floor.push_back(EchoMs());
      first.push_back(FirstFrameMs(empty.path().string(), true));
      inCrowd.push_back(FirstFrameMs(crowded.path().string(), true));
      inCrowdOwn.push_back(FirstFrameMs(crowdedOwn.path().string(), true));
      silent.push_back(FirstFrameMs(empty.path().string(), false));
      window.push_back(CompleteWindowMs(empty.path().string()));
      quick.push_back(CompleteWindowMs(empty.path().string(), true));
    }
  }
  for (const auto* samples : {&first, &silent, &inCrowd, &inCrowdOwn, &window, &quick})
    if (std::find_if(samples->begin(), samples->end(), [](double ms) { return ms < 0; }) !=
        samples->end())
      state.SkipWithError("a start-up without its frame");
  bench::ReportSpread(state, "first_frame_ms", first);
  bench::ReportSpread(state, "first_frame_20k_files_ms", inCrowd);
  bench::ReportSpread(state, "first_frame_20k_files_own_data_ms", inCrowdOwn);
  bench::ReportSpread(state, "first_frame_silent_terminal_ms", silent);
  bench::ReportSpread(state, "complete_window_ms", window);
  bench::ReportSpread(state, "complete_window_quick_ms", quick);
  bench::ReportSpread(state, "floor_echo_ms", floor);
  state.counters["floor_window_pauses_ms"] = bench::WINDOW_PAUSES_MS;
  bench::PrintFigure("exec to first frame (ms)", "tallypop", first, "floor /bin/echo", floor);
  bench::PrintFigure("  with 20,000 files in the directory", "tallypop", inCrowd, "empty directory",
                     first);
  bench::PrintFigure("  20,000 files and its own data files", "tallypop", inCrowdOwn,
                     "empty directory", first);
  bench::PrintFigure("  terminal that never answers", "tallypop", silent, "answering", first);
  bench::PrintFigure("exec to complete window (ms)", "tallypop", window,
                     "floor: the opening's pauses", {bench::WINDOW_PAUSES_MS});
  bench::PrintFigure("  with --quick", "tallypop", quick, "first frame", first);
}
BENCHMARK(StartUp)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
