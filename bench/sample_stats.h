#pragma once
// Spread of a benchmark's samples: median, p99, min and max, and the figure table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// The q-quantile (0 to 1) of the samples, nearest rank; 0 without samples.
inline double Quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const auto at = size_t(q * double(samples.size() - 1) + 0.5);
  return samples[std::min(at, samples.size() - 1)];
}

// Reports name_p50, name_p99, name_min and name_max as counters of the benchmark.
inline void ReportSpread(benchmark::State& state, const std::string& name,
                         const std::vector<double>& samples) {
  state.counters[name + "_p50"] = Quantile(samples, 0.5);
  state.counters[name + "_p99"] = Quantile(samples, 0.99);
  state.counters[name + "_min"] = Quantile(samples, 0.0);
  state.counters[name + "_max"] = Quantile(samples, 1.0);
}

// A figure's samples under a name, for one column of the table.
struct Column {
  std::string name;
  std::vector<double> samples;
};

// The median and spread of samples: p99 where there are enough of them to mean one.
inline std::string Spread(const std::vector<double>& v) {
  if (v.empty()) return "-";
  char text[96];
  if (v.size() >= 20)
    std::snprintf(text, sizeof text, "%.3g (p99 %.3g, %.3g-%.3g, n=%zu)", Quantile(v, 0.5),
                  Quantile(v, 0.99), Quantile(v, 0.0), Quantile(v, 1.0), v.size());
  else
    std::snprintf(text, sizeof text, "%.3g (%.3g-%.3g, n=%zu)", Quantile(v, 0.5), Quantile(v, 0.0),
                  Quantile(v, 1.0), v.size());
  return text;
}

// One line of the figure table on standard output: each column's median and spread,
// measured in the same run.
inline void PrintFigure(const std::string& figure, const std::vector<Column>& columns) {
  std::string line = "FIGURE | " + figure;
  if (figure.size() < 34) line.append(34 - figure.size(), ' ');
  for (const Column& column : columns)
    line += " | " + column.name + (column.name.empty() ? "" : " ") + Spread(column.samples);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The subject's figure beside its peer's (or floor's) from the same run.
inline void PrintFigure(const std::string& figure, const std::string& subject,
                        const std::vector<double>& ours, const std::string& peer,
                        const std::vector<double>& theirs) {
  PrintFigure(figure, {{subject, ours}, {peer, theirs}});
}

}  // namespace bench
