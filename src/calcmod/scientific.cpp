/*
 * Evaluates circular and hyperbolic functions, their inverses, powers, roots and logarithms, with
 * checked steps that turn a failure into an exception. TrigGroup refuses bad input, picks a
 * function family from the two prefix flags, and that family picks the formula by key code. The
 * family switches treat TAN as their default, so they rely on TrigGroup having checked the code
 * first. No state is kept between calls.
 */
#include "calcmod/scientific.h"

#include <cmath>

#include "calcmod/checked_math.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

// ATN(x / SQR(1 - x*x)): divides by zero at x = +-1, illegal beyond.
double ArcSineFormula(double x) {
  return std::atan(CheckedDivide(x, CheckedSqrt(CheckedSubtract(1, CheckedMultiply(x, x)))));
}

// The exponentials are checked before the halving, so the range ends where e^|x| does, near
// 709.78.
double HypSine(double x) {
  return CheckedSubtract(CheckedExp(x), CheckedExp(-x)) / 2;
}
double HypCosine(double x) {
  return CheckedAdd(CheckedExp(x), CheckedExp(-x)) / 2;
}

double HypTangent(double x) {
  return CheckedDivide(CheckedSubtract(CheckedExp(x), CheckedExp(-x)),
                       CheckedAdd(CheckedExp(x), CheckedExp(-x)));
}

// LN(x + SQR(x*x + 1)). Taken on |x| and given x's sign: for large negative x
// the sum would cancel to 0 and the logarithm fail on a valid argument.
double ArcHypSine(double x) {
  const double m = std::fabs(x);
  const double r = CheckedLog(CheckedAdd(m, CheckedSqrt(CheckedAdd(CheckedMultiply(m, m), 1))));
  return x < 0 ? -r : r;
}

// Needs x >= 1: between -1 and 1 the root's argument is negative, from -1 down the logarithm's is
// not positive.
double ArcHypCosine(double x) {
  return CheckedLog(CheckedAdd(x, CheckedSqrt(CheckedSubtract(CheckedMultiply(x, x), 1))));
}

// x = 1 divides by zero; at -1 the logarithm gets 0, and beyond either end a negative quotient.
double ArcHypTangent(double x) {
  return CheckedLog(CheckedDivide(CheckedAdd(x, 1), CheckedSubtract(1, x))) / 2;
}

double Circular(int16_t code, double x) {
  switch (code) {
    case SIN_KEY:
      return std::sin(x);
    case COS_KEY:
      return std::cos(x);
    default:
      return std::tan(x);
  }
}

double ArcCircular(int16_t code, double x) {
  switch (code) {
    case SIN_KEY:
      return ArcSineFormula(x);
    case COS_KEY:
      // For x = 0.5 this is 1.5708 - 0.5236 = 1.0472; x = +-1 still fails inside the arcsine.
      return HALF_PI - ArcSineFormula(x);
    default:
      return std::atan(x);
  }
}

double Hyperbolic(int16_t code, double x) {
  switch (code) {
    case SIN_KEY:
      return HypSine(x);
    case COS_KEY:
      return HypCosine(x);
    default:
      return HypTangent(x);
  }
}

double ArcHyperbolic(int16_t code, double x) {
  switch (code) {
    case SIN_KEY:
      return ArcHypSine(x);
    case COS_KEY:
      return ArcHypCosine(x);
    default:
      return ArcHypTangent(x);
  }
}

}  // namespace

double ToRadians(double x, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::DEGREES:
      return CheckedMultiply(x, ANGLE_PI) / DEGREES_PER_PI;
    case AngleUnit::GRADS:
      return CheckedMultiply(x, ANGLE_PI) / GRADS_PER_PI;
    default:
      return x;
  }
}

double FromRadians(double x, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::DEGREES:
      return CheckedMultiply(x, DEGREES_PER_RADIAN);
    case AngleUnit::GRADS:
      return CheckedMultiply(x, DEGREES_PER_RADIAN) / DEGREES_PER_GRAD;
    default:
      return x;
  }
}

double TrigGroup(int16_t code, double x, bool arc, bool hyp, AngleUnit unit) {
  CheckedResult(x);
  if (code != SIN_KEY && code != COS_KEY && code != TAN_KEY) {
    throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  }
  // Both flags must be tested together first, or ARC HYP would be taken for plain HYP.
  if (arc && hyp) return CheckedResult(ArcHyperbolic(code, x));
  if (hyp) return CheckedResult(Hyperbolic(code, x));
  if (arc) return CheckedResult(FromRadians(ArcCircular(code, x), unit));
  // ANGLE_PI is cut short, so TAN of 90 degrees gives about 2.5E+12 instead of an error.
  return CheckedResult(Circular(code, ToRadians(x, unit)));
}

int16_t TrigReportCode(int16_t code, bool arc, bool hyp) {
  return arc && !hyp && (code == SIN_KEY || code == COS_KEY) ? TAN_KEY : code;
}

double Power(double x, double y) {
  return CheckedPower(x, y);
}
double Root(double x, double index) {
  return CheckedPower(x, CheckedDivide(1, index));
}
double Reciprocal(double x) {
  return CheckedDivide(1, x);
}
double Log10(double x) {
  return CheckedLog(x) / LN_10;
}
double LogE(double x) {
  return CheckedLog(x);
}

double LogN(double x, double base) {
  // Taken in its own statement because argument evaluation order is unspecified; a bad x thus
  // fails before a bad base. Base 1 divides by zero.
  const double top = CheckedLog(x);
  return CheckedDivide(top, CheckedLog(base));
}

}  // namespace calcmod
