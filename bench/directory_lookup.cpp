// The cost of finding the program's data files in a directory of 20,000 files when
// they are not there by their exact names: a fresh drive C: looks up the two names
// it reads at start-up (one read of the directory, two scans), beside the floor of
// a bare read of the same directory, in the same run; and a lookup once the names
// were read.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <chrono>
#include <vector>

#include "pc/dos/folded_directory.h"
#include "sample_stats.h"
#include "scratch_directory.h"

namespace {

constexpr int CROWD = 20000;
constexpr int RUNS = 40;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Every name of the directory, read and looked at once, as any reader must.
size_t BareRead(const std::filesystem::path& dir) {
  size_t names = 0;
  DIR* listing = opendir(dir.c_str());
  if (!listing) return 0;
  while (const dirent* entry = readdir(listing)) names += entry->d_name[0] != '\0';
  closedir(listing);
  return names;
}

void DirectoryLookup(benchmark::State& state) {
  const bench::ScratchDirectory crowded(CROWD);
  std::vector<double> startUp, floor, again;
  for (auto _ : state) {
    for (int run = 0; run < RUNS; ++run) {
      auto start = Clock::now();
      benchmark::DoNotOptimize(BareRead(crowded.path()));
      floor.push_back(MsSince(start));

      pc::FoldedDirectory names(crowded.path());
      start = Clock::now();
      const bool found = names.match("CALCSCRN.CLR") || names.match("TALLYPOP.TBL");
      startUp.push_back(MsSince(start));
      if (found || names.reads() != 1) state.SkipWithError("a name found or the names read twice");

      start = Clock::now();
      benchmark::DoNotOptimize(names.match("TALLYPOP.TBL"));
      again.push_back(MsSince(start) * 1000.0);
    }
  }
  bench::ReportSpread(state, "start_up_lookups_ms", startUp);
  bench::ReportSpread(state, "floor_bare_read_ms", floor);
  bench::ReportSpread(state, "lookup_once_read_us", again);
  bench::PrintFigure("two misses, 20,000 files (ms)", "drive C:", startUp, "bare read", floor);
  bench::PrintFigure("  a lookup once read (us)", "drive C:", again, "-", {});
}
BENCHMARK(DirectoryLookup)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
