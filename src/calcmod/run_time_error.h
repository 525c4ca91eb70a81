#pragma once
// A run-time error of the numeric library, carrying its error number:
// 5 illegal function call, 6 overflow, 11 division by zero.

#include <cstdint>
#include <stdexcept>

namespace calcmod {

inline constexpr int16_t ERR_ILLEGAL_FUNCTION_CALL = 5;
inline constexpr int16_t ERR_OVERFLOW = 6;
inline constexpr int16_t ERR_DIVISION_BY_ZERO = 11;

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int16_t number) : std::runtime_error("run-time error"), number_(number) {}
  int16_t Number() const { return number_; }

 private:
  int16_t number_;
};

}  // namespace calcmod
