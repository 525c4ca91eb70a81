#pragma once
// The key codes: every keypad key by its position (1 to 72, row by row in
// each block of the keypad), and Backspace. The command table in
// handle_key.cpp gives each code its command; the codes of the function
// keys are also the function codes of the evaluator.

#include <cstdint>

#include "calcmod/function_codes.h"

namespace engine {

using calcmod::COS_KEY;
using calcmod::EQUALS_KEY;
using calcmod::LOG10_KEY;
using calcmod::LOGE_KEY;
using calcmod::LOGN_KEY;
using calcmod::ROOT_KEY;
using calcmod::SIN_KEY;
using calcmod::TAN_KEY;

// Left block.
inline constexpr int16_t ARC_KEY = 1;
inline constexpr int16_t EXC_KEY = 2;
inline constexpr int16_t RCL_KEY = 3;
inline constexpr int16_t STO_KEY = 4;
inline constexpr int16_t CLEAR_KEY = 5;
inline constexpr int16_t HYP_KEY = 6;
inline constexpr int16_t LEAVE_KEY = 10;
inline constexpr int16_t POWER_KEY = 11;
inline constexpr int16_t EXP_KEY = 12;
inline constexpr int16_t OPEN_PAREN_KEY = 13;
inline constexpr int16_t CLOSE_PAREN_KEY = 14;
inline constexpr int16_t REMOVE_KEY = 15;
inline constexpr int16_t HEX_D_KEY = 17;
inline constexpr int16_t HEX_E_KEY = 18;  // complex mode: starts an exponent
inline constexpr int16_t HEX_F_KEY = 19;
inline constexpr int16_t DIVIDE_KEY = 20;
inline constexpr int16_t RECIPROCAL_KEY = 21;
inline constexpr int16_t HEX_A_KEY = 22;
inline constexpr int16_t HEX_B_KEY = 23;  // complex mode: starts the imaginary part
inline constexpr int16_t HEX_C_KEY = 24;
inline constexpr int16_t TIMES_KEY = 25;
inline constexpr int16_t DIGIT_7_KEY = 27;
inline constexpr int16_t DIGIT_8_KEY = 28;
inline constexpr int16_t DIGIT_9_KEY = 29;
inline constexpr int16_t MINUS_KEY = 30;
inline constexpr int16_t DIGIT_4_KEY = 32;
inline constexpr int16_t DIGIT_5_KEY = 33;
inline constexpr int16_t DIGIT_6_KEY = 34;
inline constexpr int16_t PLUS_KEY = 35;
inline constexpr int16_t DIGIT_1_KEY = 37;
inline constexpr int16_t DIGIT_2_KEY = 38;
inline constexpr int16_t DIGIT_3_KEY = 39;
inline constexpr int16_t PI_KEY = 41;
inline constexpr int16_t DIGIT_0_KEY = 42;
inline constexpr int16_t POINT_KEY = 43;
inline constexpr int16_t SIGN_KEY = 44;

// Right block.
inline constexpr int16_t PASTE_KEY = 45;
inline constexpr int16_t HISTORY_KEY = 46;
inline constexpr int16_t LPT_KEY = 47;
inline constexpr int16_t FILE_KEY = 48;
inline constexpr int16_t TABLE_KEY = 49;
inline constexpr int16_t FACTORIAL_KEY = 50;
inline constexpr int16_t SUM_KEY = 51;
inline constexpr int16_t EDIT_KEY = 52;
inline constexpr int16_t PERM_KEY = 53;
inline constexpr int16_t COMB_KEY = 54;
inline constexpr int16_t RANDOM_KEY = 55;
inline constexpr int16_t ARI_MEAN_KEY = 56;
inline constexpr int16_t QUA_MEAN_KEY = 57;
inline constexpr int16_t HAR_MEAN_KEY = 58;
inline constexpr int16_t GEO_MEAN_KEY = 59;
inline constexpr int16_t TO_DEG_KEY = 60;
inline constexpr int16_t TO_RAD_KEY = 61;
inline constexpr int16_t TO_GRAD_KEY = 62;
inline constexpr int16_t FLOAT_KEY = 63;
inline constexpr int16_t BIN_KEY = 64;
inline constexpr int16_t OCT_KEY = 65;
inline constexpr int16_t DEC_KEY = 66;
inline constexpr int16_t HEX_KEY = 67;
inline constexpr int16_t FIX_KEY = 68;
inline constexpr int16_t COMPLEX_KEY = 69;
inline constexpr int16_t STATS_KEY = 70;
inline constexpr int16_t DATE_KEY = 71;
inline constexpr int16_t TIME_KEY = 72;

inline constexpr int16_t LAST_KEY = TIME_KEY;
// Not a keypad key: the keypad input reports Backspace by this code.
inline constexpr int16_t BACKSPACE_KEY = 100;

// The four operators and =, the keys that chain operations.
constexpr bool IsOperatorKey(int16_t key) {
  return key == DIVIDE_KEY || key == TIMES_KEY || key == MINUS_KEY || key == PLUS_KEY;
}

}  // namespace engine
