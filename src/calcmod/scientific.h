#pragma once
// The scientific functions of the calculator, as pure formulas over checked
// arithmetic: each returns a finite result or raises RunTimeError (5 illegal
// argument, 6 overflow, 11 division by zero). The engine decides which
// function code an error is reported under.

#include <cstdint>
#include <numbers>

#include "calcmod/function_codes.h"

namespace calcmod {

// The double nearest pi, for the pi key and every angle conversion.
inline constexpr double PI = std::numbers::pi;
inline constexpr double DEGREES_PER_PI = 180;
inline constexpr double GRADS_PER_PI = 200;
inline constexpr double DEGREES_PER_GRAD = 0.9;
inline constexpr double HALF_PI = PI / 2;
inline constexpr double LN_10 = 2.30258509299405;

enum class AngleUnit { RADIANS, DEGREES, GRADS };

// x * pi / 180 and x * 180 / pi (overflow raises error 6).
double DegreesToRadians(double x);
double RadiansToDegrees(double x);
// Result of an inverse function from radians: x * 180 / pi (200 / pi for grads).
double FromRadians(double x, AngleUnit unit);

// The SIN, COS and TAN keys (codes 7, 8, 9) with the ARC and HYP prefixes,
// angle conversions included: the argument is converted only for the plain
// functions, the result only for the inverse circular ones. An argument in
// degrees or grads is reduced in its own unit (modulo 360 or 400, then to the
// nearest quarter turn) before it becomes radians, so quarter turns are exact
// (SIN 180 and COS 90 are 0) and so is TAN at an eighth turn (TAN 45 is 1); TAN
// at an odd quarter turn is infinite, error 6. ARC SIN and ARC COS take
// -1 <= x <= 1, ends included.
double TrigGroup(int16_t code, double x, bool arc, bool hyp, AngleUnit unit);
// The code an error of TrigGroup is reported under: ARC SIN and ARC COS
// (without HYP) report as 9; plain TAN at an odd quarter turn as 0, the
// overflow of a result too large; everything else as its own key.
int16_t TrigReportCode(int16_t code, bool arc, bool hyp, double x, AngleUnit unit);

double Power(double x, double y);     // x ^ y
double Root(double x, double index);  // x ^ (1 / index)
double Reciprocal(double x);          // 1 / x
double Log10(double x);               // LN(x) / 2.30258509299405
double LogE(double x);                // LN(x)
double LogN(double x, double base);   // LN(x) / LN(base), LN(x) first

}  // namespace calcmod
