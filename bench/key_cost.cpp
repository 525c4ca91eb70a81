// What a key costs the machine, against the programs a user would type into instead:
// the calculator as the command line runs it once, `cat` on a raw terminal, `bc -q`
// and `less` over a long file, each on its own 80 x 25 pseudo-terminal, all started
// together and typed into in the same run. Every program gets a key every 10 ms, the
// programs' keys spread evenly over those 10 ms, so that all of them see the same load
// of the machine. Each run starts the programs afresh, types one untimed round of
// each one's mix, then RUNS x KEYS keys; a run gives one sample per program: the
// process's CPU time per key from the scheduler's counters of all its threads
// (whatever it does between keys included), and the bytes per key read from its
// terminal. A peer that is not installed is left out, saying what to install.
//
// KEY_COST_RUNS and KEY_COST_KEYS in the environment change the runs and the keys per
// run (a whole number of rounds of each mix).
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bounded_run.h"
#include "calculator_keys.h"
#include "pty_process.h"
#include "sample_stats.h"
#include "scratch_directory.h"

namespace {

constexpr int DEFAULT_RUNS = 5;
constexpr size_t DEFAULT_KEYS = 2000;
constexpr auto KEY_INTERVAL = std::chrono::milliseconds(10);
// A program's output has ended once its terminal is quiet this long.
constexpr auto QUIET = std::chrono::milliseconds(100);
constexpr int READY_MS = 10000;

// Typed into `cat` and `bc`: sums and products, each line ended by Enter.
constexpr std::string_view TYPED_MIX[] = {"1", "2",  "+", "3", "4", "\r", "5", "*", "6", "-",
                                          "7", "\r", "8", "/", "2", "\r", "9", "^", "2", "\r"};
// Paging through a long file: down line by line, a page down and back, up to the top
// again; every key moves the text.
constexpr std::string_view PAGER_MIX[] = {"j", "j", "j", "j", "j", "j", " ", "j", "j", "j",
                                          "b", "k", "k", "k", "k", "k", "k", "k", "k", "k"};
static_assert(std::size(TYPED_MIX) == bench::CALCULATOR_MIX_KEYS &&
              std::size(PAGER_MIX) == bench::CALCULATOR_MIX_KEYS);

size_t Setting(const char* name, size_t fallback) {
  const char* text = std::getenv(name);
  if (!text) return fallback;
  const long value = std::strtol(text, nullptr, 10);
  return value > 0 ? size_t(value) : fallback;
}

// One program of the run: how to start it, its keys, its samples.
struct Subject {
  Subject(std::string name, std::vector<std::string> argv, bench::PtyOptions options,
          std::span<const std::string_view> mix)
      : name(std::move(name)), argv(std::move(argv)), options(std::move(options)), mix(mix) {}

  std::string name;
  std::vector<std::string> argv;
  bench::PtyOptions options;
  std::span<const std::string_view> mix;
  std::vector<double> cpuUs, bytes;

  std::unique_ptr<bench::PtyProcess> process;
  size_t next = 0;       // the next key of the mix
  size_t bytesRead = 0;  // since the counters were last taken
  bench::CpuCounters start;
};

bool IsCalculator(const Subject& subject) {
  return subject.name == "tallypop";
}

// Reads whatever the subjects wrote, waiting at most until `until` for it; true when
// any wrote something.
bool ReadAll(std::vector<Subject>& subjects, bench::Clock::time_point until) {
  std::vector<pollfd> fds;
  for (const Subject& subject : subjects) fds.push_back({subject.process->fd(), POLLIN, 0});
  const auto left = std::max(std::chrono::nanoseconds(0), until - bench::Clock::now());
  const timespec timeout{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
  if (ppoll(fds.data(), fds.size(), &timeout, nullptr) <= 0) return false;
  bool any = false;
  std::string output;
  for (size_t i = 0; i < subjects.size(); ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    output.clear();
    if (subjects[i].process->receive(output, 0)) any = true;
    subjects[i].bytesRead += output.size();
  }
  return any;
}

// Reads until every subject has been quiet for QUIET.
void DrainAll(std::vector<Subject>& subjects) {
  while (ReadAll(subjects, bench::Clock::now() + QUIET)) {
  }
}

// `keys` keys to each subject, interleaved, one every KEY_INTERVAL per subject.
void Type(std::vector<Subject>& subjects, size_t keys) {
  const auto gap = KEY_INTERVAL / subjects.size();
  auto due = bench::Clock::now();
  for (size_t key = 0; key < keys; ++key) {
    for (Subject& subject : subjects) {
      while (bench::Clock::now() < due) ReadAll(subjects, due);
      subject.process->send(subject.mix[subject.next]);
      subject.next = (subject.next + 1) % subject.mix.size();
      due += gap;
    }
  }
  DrainAll(subjects);
}

// Starts every subject and waits until each is ready for keys; false with the
// calculator's window missing.
bool Start(std::vector<Subject>& subjects) {
  for (Subject& subject : subjects) {
    subject.process = std::make_unique<bench::PtyProcess>(subject.argv, subject.options);
    subject.next = 0;
  }
  for (Subject& subject : subjects) {
    if (!IsCalculator(subject)) continue;
    std::string output;
    if (!bench::WaitForWindow(*subject.process, output)) return false;
  }
  DrainAll(subjects);
  return true;
}

void Run(std::vector<Subject>& subjects, size_t keys) {
  // One untimed round leaves each program as every later round finds it.
  Type(subjects, bench::CALCULATOR_MIX_KEYS);
  for (Subject& subject : subjects) {
    subject.bytesRead = 0;
    subject.start = subject.process->counters();
  }
  Type(subjects, keys);
  for (Subject& subject : subjects) {
    const bench::CpuCounters end = subject.process->counters();
    subject.cpuUs.push_back((end.cpuNs - subject.start.cpuNs) / 1000.0 / double(keys));
    subject.bytes.push_back(double(subject.bytesRead) / double(keys));
  }
  for (Subject& subject : subjects) subject.process.reset();
}

std::string Spread(const std::vector<double>& samples) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3g (%.3g-%.3g)", bench::Quantile(samples, 0.5),
                bench::Quantile(samples, 0.0), bench::Quantile(samples, 1.0));
  return text;
}

void KeyCost(benchmark::State& state) {
  const size_t runs = Setting("KEY_COST_RUNS", DEFAULT_RUNS);
  const size_t rounds =
      std::max<size_t>(1, Setting("KEY_COST_KEYS", DEFAULT_KEYS) / bench::CALCULATOR_MIX_KEYS);
  const size_t keys = rounds * bench::CALCULATOR_MIX_KEYS;

  // A long file for the pager: numbered lines of text.
  const bench::ScratchDirectory scratch(0);
  const std::filesystem::path pages = scratch.path() / "pages.txt";
  {
    std::ofstream out(pages);
    for (int line = 1; line <= 5000; ++line)
      out << "line " << line << ": the quick brown fox jumps over the lazy dog\n";
  }

  std::vector<Subject> subjects;
  subjects.emplace_back("tallypop", std::vector{bench::TallypopPath()}, bench::PtyOptions{},
                        bench::CALCULATOR_MIX);
  subjects.emplace_back("cat raw", std::vector<std::string>{"/bin/cat"},
                        bench::PtyOptions{"", true, false}, TYPED_MIX);
  struct Peer {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::span<const std::string_view> mix;
  };
  for (const Peer& peer : {Peer{"bc -q", "bc", {"-q"}, TYPED_MIX},
                           Peer{"less", "less", {pages.string()}, PAGER_MIX}}) {
    const std::string path = bench::FindOnPath(peer.program).value_or("");
    if (path.empty()) {
      std::printf("key cost: %s is not installed, left out (apt-get install %s)\n", peer.program,
                  peer.program);
      continue;
    }
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), peer.args.begin(), peer.args.end());
    subjects.emplace_back(peer.name, argv, bench::PtyOptions{"", false, false}, peer.mix);
  }

  for (auto _ : state) {
    for (size_t run = 0; run < runs; ++run) {
      if (!Start(subjects)) {
        state.SkipWithError("the window did not open");
        return;
      }
      Run(subjects, keys);
    }
  }

  const Subject& ours = subjects.front();
  std::printf("KEY COST | %zu runs of %zu keys, each program a key every %lld ms, 80 x 25\n", runs,
              keys, static_cast<long long>(KEY_INTERVAL.count()));
  std::printf("KEY COST | %-9s | %-32s | %-31s | %s\n", "program",
              "CPU us per key, median (min-max)", "bytes per key, median (min-max)",
              "TALLYPOP / it, CPU, median (min-max)");
  for (const Subject& subject : subjects) {
    std::vector<double> ratios;
    for (size_t run = 0; run < subject.cpuUs.size(); ++run)
      if (subject.cpuUs[run] > 0) ratios.push_back(ours.cpuUs[run] / subject.cpuUs[run]);
    std::printf("KEY COST | %-9s | %-32s | %-31s | %s\n", subject.name.c_str(),
                Spread(subject.cpuUs).c_str(), Spread(subject.bytes).c_str(),
                IsCalculator(subject) ? "1" : Spread(ratios).c_str());
    std::string counter = subject.name.substr(0, subject.name.find(' '));
    bench::ReportSpread(state, counter + "_cpu_us_per_key", subject.cpuUs);
    state.counters[counter + "_bytes_per_key"] = bench::Quantile(subject.bytes, 0.5);
    if (!IsCalculator(subject))
      state.counters["ratio_to_" + counter] = bench::Quantile(ratios, 0.5);
  }
  std::fflush(stdout);
}
BENCHMARK(KeyCost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
