#include "calcmod/random_generator.h"

#include <bit>
#include <climits>
#include <cmath>

#include "calcmod/checked_math.h"

namespace calcmod {

namespace {

constexpr int64_t MODULUS = 1000000000;
constexpr int32_t SEED_MULTIPLIER = 8171717;
constexpr int32_t INDEX_MULTIPLIER = 997;
constexpr int MIXING_PASSES = 997;
constexpr int LAG_SIZE = 55;
constexpr int SHUFFLE_SIZE = 42;
constexpr int SHUFFLE_FIRST = 56;
constexpr int SEED_SIZE = 97;
constexpr int LAG_I = 98;
constexpr int LAG_J = 99;
constexpr int LAST_OUTPUT = 100;
constexpr int32_t INITIAL_I = 55;
constexpr int32_t INITIAL_J = 24;
constexpr int32_t INITIAL_OUTPUT = 77;
constexpr double UNIFORM_DIVISOR = 1000000000.0;
constexpr size_t SEED_PADDING = 48;
// Two pi as the nearest single.
const double TWO_PI_SINGLE = std::bit_cast<float>(uint32_t{0x40C90FDA});

// a - b, raised by the modulus once when negative. A difference that would
// not fit in 32 bits (only reachable from seed texts with characters above
// 127) is brought into 0..modulus-1 instead of overflowing.
int32_t LagDifference(int32_t a, int32_t b) {
  int64_t d = int64_t{a} - b;
  if (d < 0) d += MODULUS;
  if (d > INT32_MAX || d < INT32_MIN) d = ((d % MODULUS) + MODULUS) % MODULUS;
  return static_cast<int32_t>(d);
}

int32_t Previous(int32_t index, int32_t wrapTo) {
  return index == 1 ? wrapTo : index - 1;
}

// A lag index read back from the state; anything outside the lag table
// starts it again, so a damaged state can never index outside the array.
int32_t LagIndex(int32_t stored, int32_t fallback) {
  return stored >= 1 && stored <= LAG_SIZE ? stored : fallback;
}

}  // namespace

std::string SeedText(std::string_view notice, std::string_view date, std::string_view time,
                     std::string_view seconds) {
  std::string text;
  text.append(notice).append(date).append(time).append(seconds).append(SEED_PADDING, ' ');
  text.resize(SEED_TEXT_LENGTH, ' ');
  return text;
}

void SeedRandom(std::string_view seedText, RandomStateRef state) {
  for (int f = 1; f <= SEED_SIZE; ++f) {
    const size_t at = static_cast<size_t>(f - 1);
    const int32_t code = at < seedText.size() ? static_cast<unsigned char>(seedText[at]) : ' ';
    state[f] = SEED_MULTIPLIER * code + INDEX_MULTIPLIER * f;
  }
  int32_t i = SEED_SIZE;
  int32_t j = 12;
  for (int pass = 0; pass < MIXING_PASSES; ++pass) {
    state[i] = LagDifference(state[i], state[j]);
    i = Previous(i, SEED_SIZE);
    j = Previous(j, SEED_SIZE);
  }
  state[LAG_I] = INITIAL_I;
  state[LAG_J] = INITIAL_J;
  state[LAST_OUTPUT] = INITIAL_OUTPUT;
}

int32_t NextRandom(RandomStateRef state) {
  const int32_t i = LagIndex(state[LAG_I], INITIAL_I);
  const int32_t j = LagIndex(state[LAG_J], INITIAL_J);
  const int32_t g = LagDifference(state[i], state[j]);
  state[i] = g;
  state[LAG_I] = Previous(i, LAG_SIZE);
  state[LAG_J] = Previous(j, LAG_SIZE);
  // The remainder keeps the sign of the last output, so a negative output
  // picks an entry below the shuffle table (15 to 56).
  const int32_t k = state[LAST_OUTPUT] % SHUFFLE_SIZE + SHUFFLE_FIRST;
  state[LAST_OUTPUT] = state[k];
  state[k] = g;
  return state[LAST_OUTPUT];
}

float UniformRandom(RandomStateRef state) {
  return static_cast<float>(NextRandom(state) / UNIFORM_DIVISOR);
}

double RangedRandom(double min, double max, RandomStateRef state) {
  const double raw = NextRandom(state);
  return CheckedAdd(min, CheckedMultiply(CheckedSubtract(max, min), raw) / UNIFORM_DIVISOR);
}

double ExponentialRandom(double mean, RandomStateRef state) {
  const double u = UniformRandom(state);
  return CheckedMultiply(-CheckedLog(u), mean) + 0.0;  // + 0.0 turns -0 into 0
}

double NormalRandom(double mean, double sd, RandomStateRef state) {
  const double u1 = UniformRandom(state);
  const double u2 = UniformRandom(state);
  const float z = CheckedSingle(CheckedSqrt(-2.0 * CheckedLog(u1)) * std::cos(TWO_PI_SINGLE * u2));
  return CheckedAdd(CheckedMultiply(z, sd), mean);
}

}  // namespace calcmod
