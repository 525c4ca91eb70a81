#pragma once
// The function codes that the numeric library reads: the key codes of the
// calculator's function keys, which name the function to apply and the
// error suffix to report.

#include <cstdint>

namespace calcmod {

inline constexpr int16_t SIN_KEY = 7;
inline constexpr int16_t COS_KEY = 8;
inline constexpr int16_t TAN_KEY = 9;
inline constexpr int16_t ROOT_KEY = 16;
inline constexpr int16_t LOG10_KEY = 26;
inline constexpr int16_t LOGE_KEY = 31;
inline constexpr int16_t LOGN_KEY = 36;
// The = key: only the result of = is brought to Fix decimals.
inline constexpr int16_t EQUALS_KEY = 40;

// LogN reports a base of 0 or less under the negated code.
inline constexpr int16_t LOGN_BASE_CODE = -LOGN_KEY;

}  // namespace calcmod
