#pragma once
// The scientific functions of the calculator, as pure formulas over checked
// arithmetic: each returns a finite result or raises RunTimeError (5 illegal
// argument, 6 overflow, 11 division by zero). The engine decides which
// function code an error is reported under.

#include <cstdint>

#include "calcmod/function_codes.h"

namespace calcmod {

inline constexpr double ANGLE_PI = 3.141592653589;
inline constexpr double DEGREES_PER_PI = 180;
inline constexpr double GRADS_PER_PI = 200;
inline constexpr double DEGREES_PER_RADIAN = 57.2957795130823;
inline constexpr double DEGREES_PER_GRAD = 0.9;
inline constexpr double HALF_PI = 1.5707963267945;
inline constexpr double LN_10 = 2.30258509299405;

enum class AngleUnit { RADIANS, DEGREES, GRADS };

// Argument to radians, x * 3.141592653589 / 180 (or / 200), evaluated left to right.
double ToRadians(double x, AngleUnit unit);
// Result of an inverse function from radians: x * 57.2957795130823 (/ 0.9 for grads).
double FromRadians(double x, AngleUnit unit);

// The SIN, COS and TAN keys (codes 7, 8, 9) with the ARC and HYP prefixes,
// angle conversions included: the argument is converted only for the plain
// functions, the result only for the inverse circular ones.
double TrigGroup(int16_t code, double x, bool arc, bool hyp, AngleUnit unit);
// The code an error of TrigGroup is reported under: ARC SIN and ARC COS
// (without HYP) report as 9, everything else as its own key.
int16_t TrigReportCode(int16_t code, bool arc, bool hyp);

double Power(double x, double y);     // x ^ y
double Root(double x, double index);  // x ^ (1 / index)
double Reciprocal(double x);          // 1 / x
double Log10(double x);               // LN(x) / 2.30258509299405
double LogE(double x);                // LN(x)
double LogN(double x, double base);   // LN(x) / LN(base), LN(x) first

}  // namespace calcmod
