/*
 * Computes in double on single-precision parts and narrows each finished result once, so overflow
 * shows mainly at that narrowing. Multiply, divide and exp run inside a wrapper that turns a
 * raised error into an error code, while add, subtract, magnitude and the real-index root let it
 * pass to the caller. Powers are built from logarithm, product and exponential, and a root of
 * complex index is a power of the reciprocal. Intermediate values stay in locals, so a failure
 * leaves the caller's result as it was.
 */
#include "calcmod/complex.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "calcmod/checked_math.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

// The calculator's single-precision constants: pi is one unit in the last
// place above the nearest single, and pi/2 is half of it.
const double PI_SINGLE = std::bit_cast<float>(uint32_t{0x40490FDC});
const double HALF_PI_SINGLE = std::bit_cast<float>(uint32_t{0x3FC90FDC});
constexpr double ROOT_NUMERATOR = 1.00000000000005;
constexpr double ROOT_ADDEND = 5E-15;

bool IsZero(const Complex& a) {
  return a.re == 0.0f && a.im == 0.0f;
}

Complex MakeSingle(double re, double im) {
  return Complex{CheckedSingle(re), CheckedSingle(im)};
}

// Runs one step that may raise a run-time error; the error number becomes the
// error code and the result is written only when the step succeeded.
template <typename Step>
void Trapped(Complex& result, int16_t& errorCode, Step step) {
  try {
    // The step finishes before result is written, because its operands are references that may
    // name the same object.
    const Complex value = step();
    errorCode = 0;
    result = value;
  } catch (const RunTimeError& e) {
    errorCode = e.Number();
  }
}

// (1+2i)(3+4i) gives 3 - 8 = -5 and 4 + 6 = 10. Products of two singles are exact in double and
// cannot overflow there, so only MakeSingle can raise.
Complex Product(const Complex& a, const Complex& b) {
  const double re = double(a.re) * b.re - double(a.im) * b.im;
  const double im = double(b.im) * a.re + double(a.im) * b.re;
  return MakeSingle(re, im);
}

Complex Quotient(const Complex& a, const Complex& b) {
  // The squared magnitude is held as a single, so a divisor of 1e20 (square 1e40) ends in overflow
  // even where the quotient itself would fit.
  const float d = CheckedSingle(double(b.re) * b.re + double(b.im) * b.im);
  if (d == 0.0f) throw RunTimeError(ERR_DIVISION_BY_ZERO);
  const double re = (double(a.re) * b.re + double(a.im) * b.im) / d;
  const double im = (double(a.im) * b.re - double(a.re) * b.im) / d;
  return MakeSingle(re, im);
}

Complex Exponential(const Complex& a) {
  // The scale is narrowed before the cosine and sine are applied: a real part above about 88.7
  // overflows however small those factors are.
  const float e = CheckedSingle(std::exp(double(a.re)));
  return MakeSingle(std::cos(double(a.im)) * e, e * std::sin(double(a.im)));
}

}  // namespace

void ComplexAdd(const Complex& a, const Complex& b, Complex& result) {
  result = MakeSingle(double(a.re) + b.re, double(a.im) + b.im);
}

void ComplexSubtract(const Complex& a, const Complex& b, Complex& result) {
  result = MakeSingle(double(a.re) - b.re, double(a.im) - b.im);
}

float ComplexMagnitude(float re, float im) {
  return CheckedSingle(std::sqrt(double(re) * re + double(im) * im));
}

// The axes are handled first, which keeps x = 0 out of the division; the argument of 0 is 0.
float ComplexArgument(float re, float im) {
  const double x = re;
  const double y = im;
  if (x == 0.0) {
    if (y > 0.0) return CheckedSingle(HALF_PI_SINGLE);
    if (y < 0.0) return CheckedSingle(-HALF_PI_SINGLE);
    return 0.0f;
  }
  if (y == 0.0) return x < 0.0 ? CheckedSingle(PI_SINGLE) : 0.0f;
  const double base = std::atan(y / x);
  // atan covers only the right half plane, so the left half is shifted by pi towards the sign of
  // y: (-1, 1) gives -pi/4 + pi = 3pi/4, and (-1, -1) gives pi/4 - pi = -3pi/4.
  if (x < 0.0) return CheckedSingle(y > 0.0 ? base + PI_SINGLE : base - PI_SINGLE);
  return CheckedSingle(base);
}

void ComplexPolar(float re, float im, float& magnitude, float& angle) {
  const float m = ComplexMagnitude(re, im);
  angle = ComplexArgument(re, im);
  magnitude = m;
}

void ComplexMultiply(const Complex& a, const Complex& b, Complex& result, int16_t& errorCode) {
  Trapped(result, errorCode, [&] { return Product(a, b); });
}

void ComplexDivide(const Complex& a, const Complex& b, Complex& result, int16_t& errorCode) {
  Trapped(result, errorCode, [&] { return Quotient(a, b); });
}

void ComplexReciprocal(const Complex& a, Complex& result, int16_t& errorCode) {
  ComplexDivide(Complex{1.0f, 0.0f}, a, result, errorCode);
}

void ComplexExp(const Complex& a, Complex& result, int16_t& errorCode) {
  Trapped(result, errorCode, [&] { return Exponential(a); });
}

void ComplexLog(const Complex& a, Complex& result, int16_t& errorCode) {
  errorCode = 0;
  // The magnitude is kept in double here, so the logarithm of a value near
  // the single range does not overflow on the way.
  const double magnitude = std::hypot(double(a.re), double(a.im));
  if (magnitude == 0.0) {
    errorCode = ERR_ILLEGAL_FUNCTION_CALL;
    return;
  }
  result = MakeSingle(std::log(magnitude), ComplexArgument(a.re, a.im));
}

// Uses a^w = exp(w ln a). For i^2 the logarithm is about 1.5708i, the product 3.1416i and the
// exponential close to -1. A zero base is refused for every w, even 0.
void ComplexPower(const Complex& a, const Complex& w, Complex& result, int16_t& errorCode) {
  errorCode = 0;
  if (IsZero(a)) {
    errorCode = ERR_ILLEGAL_FUNCTION_CALL;
    return;
  }
  Complex t{};
  ComplexLog(a, t, errorCode);
  if (errorCode != 0) return;
  Complex u{};
  ComplexMultiply(t, w, u, errorCode);
  if (errorCode != 0) return;
  ComplexExp(u, result, errorCode);
}

void ComplexRootComplexIndex(const Complex& a, const Complex& w, Complex& result,
                             int16_t& errorCode) {
  errorCode = 0;
  // Tested here so that a zero index reports 5 instead of the 11 the reciprocal would give.
  if (IsZero(w)) {
    errorCode = ERR_ILLEGAL_FUNCTION_CALL;
    return;
  }
  Complex v{};
  ComplexReciprocal(w, v, errorCode);
  if (errorCode != 0) return;
  ComplexPower(a, v, result, errorCode);
}

// Works in polar form: the root of the magnitude and the angle divided by n. For -8 and n = 3 that
// is 2 at pi/3, about 1 + 1.732i.
void ComplexRoot(const Complex& a, float n, Complex& result, int16_t& errorCode) {
  errorCode = 0;
  if (n == 0.0f) {
    errorCode = ERR_OVERFLOW;
    return;
  }
  float m = 0.0f;
  float t = 0.0f;
  ComplexPolar(a.re, a.im, m, t);
  // For n = 3 the exponent lies a hair above 1/3, a shift that normally vanishes when the root is
  // narrowed to single.
  const double exponent = ROOT_NUMERATOR / (double(n) + ROOT_ADDEND);
  // Zero to a negative power would be infinite: a division by zero.
  if (m == 0.0f && exponent < 0.0) throw RunTimeError(ERR_DIVISION_BY_ZERO);
  const float r = CheckedSingle(std::pow(double(m), exponent));
  const float s = CheckedSingle(double(t) / n);
  result = MakeSingle(std::cos(double(s)) * r, std::sin(double(s)) * r);
}

}  // namespace calcmod
