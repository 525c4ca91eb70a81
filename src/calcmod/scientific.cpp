#include "calcmod/scientific.h"

#include <cmath>

#include "calcmod/checked_math.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

// ATN(x / SQR(1 - x*x)) inside the domain; the ends, where the formula would
// divide by zero, are the quarter turns themselves. Illegal beyond.
double ArcSineFormula(double x) {
  if (x == 1 || x == -1) return x * HALF_PI;
  return std::atan(CheckedDivide(x, CheckedSqrt(CheckedSubtract(1, CheckedMultiply(x, x)))));
}

struct SineCosine {
  double sine, cosine;
};

// Sine and cosine of x in a unit of which `quarter` make a quarter turn. The
// reduction is exact (fmod, and a multiple of the quarter taken from a
// remainder below a turn), so only the rest, at most an eighth turn, is
// converted to radians: quarter turns give exact zeros and ones, and an eighth
// turn the same root of one half for both.
SineCosine QuarterTurns(double x, double quarter) {
  const double r = std::fmod(x, 4 * quarter);
  const double q = std::nearbyint(r / quarter);
  const double d = r - q * quarter;
  double sine = std::sin(d * PI / (2 * quarter));
  double cosine = std::cos(d * PI / (2 * quarter));
  if (std::fabs(d) == quarter / 2) {
    sine = std::copysign(std::numbers::sqrt2 / 2, d);
    cosine = std::numbers::sqrt2 / 2;
  }
  // +0.0 turns the -0 of a negated exact zero into 0.
  switch ((int(q) % 4 + 4) % 4) {
    case 0:
      return {sine + 0.0, cosine + 0.0};
    case 1:
      return {cosine + 0.0, -sine + 0.0};
    case 2:
      return {-sine + 0.0, -cosine + 0.0};
    default:
      return {-cosine + 0.0, sine + 0.0};
  }
}

double QuarterUnits(AngleUnit unit) {
  return unit == AngleUnit::DEGREES ? DEGREES_PER_PI / 2 : GRADS_PER_PI / 2;
}

// TAN at an odd quarter turn has no value: the result is too large.
bool TangentPole(double x, AngleUnit unit) {
  return unit != AngleUnit::RADIANS && QuarterTurns(x, QuarterUnits(unit)).cosine == 0;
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

double Circular(int16_t code, double x, AngleUnit unit) {
  if (unit == AngleUnit::RADIANS) {
    switch (code) {
      case SIN_KEY:
        return std::sin(x);
      case COS_KEY:
        return std::cos(x);
      default:
        return std::tan(x);
    }
  }
  const SineCosine turn = QuarterTurns(x, QuarterUnits(unit));
  switch (code) {
    case SIN_KEY:
      return turn.sine;
    case COS_KEY:
      return turn.cosine;
    default:
      if (turn.cosine == 0) throw RunTimeError(ERR_OVERFLOW);
      return turn.sine / turn.cosine;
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

double DegreesToRadians(double x) {
  return CheckedMultiply(x, PI) / DEGREES_PER_PI;
}

double RadiansToDegrees(double x) {
  return CheckedMultiply(x, DEGREES_PER_PI) / PI;
}

double FromRadians(double x, AngleUnit unit) {
  switch (unit) {
    case AngleUnit::DEGREES:
      return RadiansToDegrees(x);
    case AngleUnit::GRADS:
      return CheckedMultiply(x, GRADS_PER_PI) / PI;
    default:
      return x;
  }
}

double TrigGroup(int16_t code, double x, bool arc, bool hyp, AngleUnit unit) {
  CheckedResult(x);
  if (code != SIN_KEY && code != COS_KEY && code != TAN_KEY) {
    throw RunTimeError(ERR_ILLEGAL_FUNCTION_CALL);
  }
  if (arc && hyp) return CheckedResult(ArcHyperbolic(code, x));
  if (hyp) return CheckedResult(Hyperbolic(code, x));
  if (arc) return CheckedResult(FromRadians(ArcCircular(code, x), unit));
  return CheckedResult(Circular(code, x, unit));
}

int16_t TrigReportCode(int16_t code, bool arc, bool hyp, double x, AngleUnit unit) {
  if (arc && !hyp && (code == SIN_KEY || code == COS_KEY)) return TAN_KEY;
  if (!arc && !hyp && code == TAN_KEY && std::isfinite(x) && TangentPole(x, unit)) return 0;
  return code;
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
