#pragma once
// Checked arithmetic: every operation either returns a finite double or raises
// RunTimeError with the number a careful numeric run time uses (5 illegal
// function call, 6 overflow, 11 division by zero). Nothing here ever returns
// infinity or NaN, and every conversion to an integer type is range-checked.

#include <cstdint>

namespace calcmod {

// Raises ERR_OVERFLOW when the value is infinite or NaN; returns it otherwise.
double CheckedResult(double value);

double CheckedAdd(double a, double b);
double CheckedSubtract(double a, double b);
double CheckedMultiply(double a, double b);
double CheckedDivide(double a, double b);  // b == 0 raises ERR_DIVISION_BY_ZERO

double CheckedSqrt(double x);  // x < 0 raises ERR_ILLEGAL_FUNCTION_CALL
double CheckedLog(double x);   // x <= 0 raises ERR_ILLEGAL_FUNCTION_CALL
double CheckedExp(double x);   // overflow raises ERR_OVERFLOW
// x ^ y: a negative x with a non-integer y is illegal (5), 0 to a negative
// power divides by zero (11), a result beyond the double range overflows (6).
double CheckedPower(double x, double y);

// A double stored as a single: beyond the single range raises ERR_OVERFLOW.
float CheckedSingle(double value);

// Conversions to integers. Round* round to nearest with ties to even (as the
// run time's integer conversion does); Floor* and Trunc* as their names say.
// A result outside the integer type raises ERR_OVERFLOW.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
int16_t FloorToInt16(double value);
int32_t FloorToInt32(double value);
int32_t TruncToInt32(double value);
// A 64-bit integer result narrowed to 32 bits (outside: ERR_OVERFLOW).
int32_t NarrowToInt32(int64_t value);

}  // namespace calcmod
