// The general number form for typical display values.

#include "calcmod/number_text.h"

#include <benchmark/benchmark.h>

namespace {

// Times calcmod::NumberToText on values of different shapes, with a separate float version so that
// a single is not widened to double before the call.
void BM_NumberToText(benchmark::State& state, double value) {
  for (auto _ : state) benchmark::DoNotOptimize(calcmod::NumberToText(value));
}

void BM_SingleToText(benchmark::State& state, float value) {
  for (auto _ : state) benchmark::DoNotOptimize(calcmod::NumberToText(value));
}

BENCHMARK_CAPTURE(BM_NumberToText, integer, 1234.0);
BENCHMARK_CAPTURE(BM_NumberToText, short_fraction, 1234.5);
BENCHMARK_CAPTURE(BM_NumberToText, third, 1.0 / 3.0);
// The literal is stored as the largest double below 1, so rounding it to 15 digits carries up to
// 1.
BENCHMARK_CAPTURE(BM_NumberToText, carry, 0.99999999999999994);
BENCHMARK_CAPTURE(BM_NumberToText, exponent, 1.5e300);
BENCHMARK_CAPTURE(BM_NumberToText, large_integer, 1e30);
BENCHMARK_CAPTURE(BM_NumberToText, tiny, 5e-324);
BENCHMARK_CAPTURE(BM_SingleToText, single, 1.234567e20f);

}  // namespace
