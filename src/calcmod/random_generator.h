#pragma once
// The random-number service: a subtractive lagged generator (lags 55 and 24,
// modulus 10^9) followed by a 42-entry shuffle table, and three
// distributions drawn from it. The state lives with the caller: elements 1 to
// 55 are the lag table, 56 to 97 the shuffle table, 98 and 99 the lag
// indices, 100 the last output; element 0 is unused.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace calcmod {

inline constexpr int RANDOM_STATE_SIZE = 101;
using RandomStateRef = std::span<int32_t, RANDOM_STATE_SIZE>;

inline constexpr size_t SEED_TEXT_LENGTH = 97;

// The seed text of start-up: notice, date, time and seconds since midnight
// as texts, padded with blanks and cut to 97 characters.
std::string SeedText(std::string_view notice, std::string_view date, std::string_view time,
                     std::string_view seconds);
// Fills the state from the first 97 characters of the text (blank-padded).
void SeedRandom(std::string_view seedText, RandomStateRef state);

int32_t NextRandom(RandomStateRef state);
float UniformRandom(RandomStateRef state);  // raw value / 10^9 as a single
double RangedRandom(double min, double max, RandomStateRef state);
// A uniform value of 0 (or one that makes the logarithm fail) raises
// RunTimeError(ERR_ILLEGAL_FUNCTION_CALL); overflow raises ERR_OVERFLOW.
double ExponentialRandom(double mean, RandomStateRef state);
double NormalRandom(double mean, double sd, RandomStateRef state);

}  // namespace calcmod
