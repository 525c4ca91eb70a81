// The SIN/COS/TAN group, powers, roots and logarithms, as the display shows them.

#include "calcmod/scientific.h"

#include <gtest/gtest.h>

#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

constexpr AngleUnit RAD = AngleUnit::RADIANS;
constexpr AngleUnit DEG = AngleUnit::DEGREES;
constexpr AngleUnit GRAD = AngleUnit::GRADS;

// One call of the group and the text it must show. The flags combine: both false is the plain
// function, both true the inverse hyperbolic one, so SIN_KEY of 1 then gives .881373587019543.
struct TrigCase {
  int16_t code;
  bool arc, hyp;
  AngleUnit unit;
  // For the plain functions x is an angle in the given unit. For the inverse ones it is a ratio
  // and the unit applies to the result: ARC TAN of 1 is 50 in GRAD and 45 in DEG.
  double x;
  // The text has at most 15 significant digits, so the tests pin what is displayed, not the exact
  // double. A result that is not negative starts with a blank.
  const char* shown;
};

TEST(TrigGroup, ShownResults) {
  const TrigCase cases[] = {
      // Pi is the double nearest pi; results exact to 15 digits stay.
      {TAN_KEY, false, false, RAD, 1, " 1.5574077246549"},
      {SIN_KEY, false, false, RAD, 1, " .841470984807897"},
      {TAN_KEY, true, false, GRAD, 1, " 50"},
      {TAN_KEY, true, false, DEG, 1, " 45"},
      {TAN_KEY, true, false, RAD, 1, " .785398163397448"},
      {SIN_KEY, true, false, DEG, 0.5, " 30"},
      {COS_KEY, true, false, RAD, 0, " 1.5707963267949"},
      // Hyperbolic results are never converted.
      {SIN_KEY, false, true, RAD, 1, " 1.1752011936438"},
      {SIN_KEY, false, true, DEG, 1, " 1.1752011936438"},
      {SIN_KEY, false, true, GRAD, 1, " 1.1752011936438"},
      {COS_KEY, false, true, DEG, 0, " 1"},
      {TAN_KEY, false, true, RAD, 0.5, " .46211715726001"},
      {COS_KEY, true, true, DEG, 1, " 0"},
      {SIN_KEY, true, true, RAD, 1, " .881373587019543"},
      {SIN_KEY, true, true, RAD, -1, "-.881373587019543"},
      {SIN_KEY, true, true, RAD, -1e9, "-21.4164130175064"},  // no cancellation to 0
      {TAN_KEY, true, true, RAD, 0.5, " .549306144334055"},
  };
  for (const TrigCase& c : cases) {
    // TrigGroup takes x right after the code, while the rows hold it last before the text.
    EXPECT_EQ(NumberToText(TrigGroup(c.code, c.x, c.arc, c.hyp, c.unit)), c.shown)
        << "code " << c.code << " arc " << c.arc << " hyp " << c.hyp << " x " << c.x;
  }
}

// Degrees and grads are reduced in their own unit, so quarter turns are exact
// and no digit of a familiar angle is lost to the conversion.
TEST(TrigGroup, ExactAngles) {
  // Whole turns must drop out before the conversion to radians: 450 is 360 + 90 and gives 1,
  // 3600030 is 10000 turns + 30 and gives .5. Converting 180 degrees first would give the sine of
  // the double nearest pi, about 1.22E-16, instead of 0.
  const TrigCase cases[] = {
      {SIN_KEY, false, false, DEG, 30, " .5"},
      {COS_KEY, false, false, DEG, 60, " .5"},
      {TAN_KEY, false, false, DEG, 45, " 1"},
      {TAN_KEY, false, false, DEG, -45, "-1"},
      {TAN_KEY, false, false, DEG, 135, "-1"},
      {TAN_KEY, false, false, GRAD, 50, " 1"},
      {SIN_KEY, false, false, DEG, 45, " .707106781186548"},
      {SIN_KEY, false, false, DEG, 180, " 0"},
      {SIN_KEY, false, false, DEG, 360, " 0"},
      {SIN_KEY, false, false, DEG, -180, " 0"},
      {SIN_KEY, false, false, DEG, 90, " 1"},
      {SIN_KEY, false, false, DEG, 270, "-1"},
      {SIN_KEY, false, false, DEG, -90, "-1"},
      {SIN_KEY, false, false, DEG, 450, " 1"},
      {SIN_KEY, false, false, DEG, 3600030, " .5"},
      {COS_KEY, false, false, DEG, 90, " 0"},
      {COS_KEY, false, false, DEG, 180, "-1"},
      {COS_KEY, false, false, DEG, 270, " 0"},
      {COS_KEY, false, false, DEG, 0, " 1"},
      {TAN_KEY, false, false, DEG, 180, " 0"},
      {TAN_KEY, false, false, DEG, 0, " 0"},
      {COS_KEY, false, false, GRAD, 100, " 0"},
      {SIN_KEY, false, false, GRAD, 200, " 0"},
      {SIN_KEY, false, false, GRAD, 100, " 1"},
      {COS_KEY, false, false, GRAD, 400, " 1"},
      {SIN_KEY, false, false, DEG, 1e308, "-.898794046299167"},  // 1e308 is 296 modulo 360
      // The inverse functions convert back with the same pi.
      {COS_KEY, true, false, DEG, -0.5, " 120"},
      {COS_KEY, true, false, DEG, 0.5, " 60"},
      {SIN_KEY, true, false, GRAD, 0.5, " 33.3333333333333"},
  };
  for (const TrigCase& c : cases) {
    // An enum class has no stream output of its own, so the unit is printed as its number.
    EXPECT_EQ(NumberToText(TrigGroup(c.code, c.x, c.arc, c.hyp, c.unit)), c.shown)
        << "code " << c.code << " arc " << c.arc << " x " << c.x << " unit " << int(c.unit);
  }
}

// ARC SIN and ARC COS take their domain's ends: the quarter turns themselves.
TEST(TrigGroup, ArcAtTheEndsOfTheDomain) {
  // These rows are the last accepted arguments; the error table below takes the next double beyond
  // 1 and expects a failure. For ARC HYP COS, 1 is the lower end of the domain.
  const TrigCase cases[] = {
      {SIN_KEY, true, false, DEG, 1, " 90"},
      {SIN_KEY, true, false, DEG, -1, "-90"},
      {COS_KEY, true, false, DEG, 1, " 0"},
      {COS_KEY, true, false, DEG, -1, " 180"},
      {SIN_KEY, true, false, GRAD, 1, " 100"},
      {COS_KEY, true, false, GRAD, -1, " 200"},
      {SIN_KEY, true, false, RAD, 1, " 1.5707963267949"},
      {COS_KEY, true, false, RAD, -1, " 3.14159265358979"},
      {COS_KEY, true, true, RAD, 1, " 0"},
  };
  for (const TrigCase& c : cases) {
    EXPECT_EQ(NumberToText(TrigGroup(c.code, c.x, c.arc, c.hyp, c.unit)), c.shown)
        << "code " << c.code << " hyp " << c.hyp << " x " << c.x << " unit " << int(c.unit);
  }
}

// Has no unit because every row runs in degrees; poles in other units need a check of their own.
struct TrigErrorCase {
  int16_t code;
  bool arc, hyp;
  double x;
  int16_t error;
};

TEST(TrigGroup, Errors) {
  // The overflow rows with HYP fail although their true results fit a double: SIN HYP of 710 is
  // about 1.117E+308 and TAN HYP is 1, but e^710, about 2.23E+308, is out of range. Likewise ARC
  // HYP SIN of 1E+200 is only about 461, but the square of 1E+200 does not fit.
  const TrigErrorCase cases[] = {
      {SIN_KEY, true, false, 2, ERR_ILLEGAL_FUNCTION_CALL},
      {SIN_KEY, true, false, 1.0000000000000002, ERR_ILLEGAL_FUNCTION_CALL},
      {SIN_KEY, true, false, -1.0000000000000002, ERR_ILLEGAL_FUNCTION_CALL},
      {COS_KEY, true, false, -2, ERR_ILLEGAL_FUNCTION_CALL},
      {COS_KEY, true, true, 0.5, ERR_ILLEGAL_FUNCTION_CALL},
      {TAN_KEY, true, true, 1, ERR_DIVISION_BY_ZERO},  // the value is infinite
      {TAN_KEY, true, true, -1, ERR_ILLEGAL_FUNCTION_CALL},
      {SIN_KEY, false, true, 710, ERR_OVERFLOW},
      {TAN_KEY, false, true, 710, ERR_OVERFLOW},
      {SIN_KEY, true, true, 1e200, ERR_OVERFLOW},
      // TAN at an odd quarter turn: a result too large.
      {TAN_KEY, false, false, 90, ERR_OVERFLOW},
      {TAN_KEY, false, false, -90, ERR_OVERFLOW},
      {TAN_KEY, false, false, 270, ERR_OVERFLOW},
  };
  for (const TrigErrorCase& c : cases) {
    // The result is dropped, as only the raised error counts. The lambda runs before the helper
    // returns, so capturing the row by reference is sound.
    ExpectRunTimeError(c.error, "trig", [&] { TrigGroup(c.code, c.x, c.arc, c.hyp, DEG); });
  }
  // A quarter turn is 100 grads, so this is the same pole as 90 degrees.
  ExpectRunTimeError(ERR_OVERFLOW, "tan 100 grads",
                     [] { TrigGroup(TAN_KEY, 100, false, false, GRAD); });
  // The arguments come in another order than for TrigGroup: here the flags stand before x. Numbers
  // and bools convert into each other implicitly, so a swapped call can still compile.
  EXPECT_EQ(TrigReportCode(SIN_KEY, true, false, 2, DEG), TAN_KEY);
  EXPECT_EQ(TrigReportCode(COS_KEY, true, false, 2, DEG), TAN_KEY);
  // With HYP set, the inverse keeps its own key; without it, ARC SIN and ARC COS report as
  // TAN_KEY.
  EXPECT_EQ(TrigReportCode(COS_KEY, true, true, 0.5, DEG), COS_KEY);
  EXPECT_EQ(TrigReportCode(SIN_KEY, false, true, 710, DEG), SIN_KEY);
  // The pole of TAN reports as a general overflow; other TAN errors as TAN.
  EXPECT_EQ(TrigReportCode(TAN_KEY, false, false, 90, DEG), 0);
  // 300 grads is three quarter turns, an odd number, so it is a pole like 90 degrees.
  EXPECT_EQ(TrigReportCode(TAN_KEY, false, false, 300, GRAD), 0);
  EXPECT_EQ(TrigReportCode(TAN_KEY, false, false, 45, DEG), TAN_KEY);
  // The unit decides: 90 radians is about 57.3 quarter turns and so no pole.
  EXPECT_EQ(TrigReportCode(TAN_KEY, false, false, 90, RAD), TAN_KEY);
  EXPECT_EQ(TrigReportCode(TAN_KEY, true, true, 1, DEG), TAN_KEY);
}

TEST(PowersAndLogs, ShownResults) {
  // The quotient falls short by about 1.9E-15 of its size. Here 1.99999999999999625 still rounds
  // up to 2 at 15 digits, while for 1000 the result 2.9999999999999944 rounds down.
  EXPECT_EQ(NumberToText(Log10(100)), " 2");
  // The constant 2.30258509299405 for LN 10 shows in the last digit.
  EXPECT_EQ(NumberToText(Log10(1000)), " 2.99999999999999");
  EXPECT_EQ(NumberToText(LogE(1)), " 0");
  // The value comes first, then the base.
  EXPECT_EQ(NumberToText(LogN(8, 2)), " 3");
  EXPECT_EQ(NumberToText(Power(2, 10)), " 1024");
  EXPECT_EQ(NumberToText(Power(-2, 3)), "-8");
  EXPECT_EQ(NumberToText(Power(0, 0)), " 1");
  EXPECT_EQ(NumberToText(Root(27, 3)), " 3");
  // The index acts as the exponent 1/index. With 1 that is whole, so a negative number is allowed;
  // 1/3 is not, and the cube root of -8 is an error below.
  EXPECT_EQ(NumberToText(Root(-8, 1)), "-8");
  // An index below 1 raises to a power: 1/0.5 is 2, and 16 squared is 256.
  EXPECT_EQ(NumberToText(Root(16, 0.5)), " 256");
  EXPECT_EQ(NumberToText(Reciprocal(4)), " .25");
}

TEST(PowersAndLogs, Errors) {
  struct Case {
    const char* what;
    // A plain function pointer, which only lambdas without captures convert to, so each row writes
    // its arguments out as constants.
    double (*run)();
    int16_t error;
  } const cases[] = {
      {"LN 0", [] { return LogE(0); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"LN -1", [] { return LogE(-1); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"Log10 0", [] { return Log10(0); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"LogN base 1", [] { return LogN(5, 1); }, ERR_DIVISION_BY_ZERO},
      {"LogN base 0", [] { return LogN(5, 0); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"LogN of 0 first", [] { return LogN(0, 1); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"-8 ^ .5", [] { return Power(-8, 0.5); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"0 ^ -1", [] { return Power(0, -1); }, ERR_DIVISION_BY_ZERO},
      {"10 ^ 400", [] { return Power(10, 400); }, ERR_OVERFLOW},
      {"root index 0", [] { return Root(8, 0); }, ERR_DIVISION_BY_ZERO},
      {"cube root of -8", [] { return Root(-8, 3); }, ERR_ILLEGAL_FUNCTION_CALL},
      {"root overflow", [] { return Root(1e300, 0.1); }, ERR_OVERFLOW},
      {"1/0", [] { return Reciprocal(0); }, ERR_DIVISION_BY_ZERO},
      {"1/tiny", [] { return Reciprocal(5e-324); }, ERR_OVERFLOW},
  };
  // The label goes into the failure message, the only way to tell which row failed.
  for (const Case& c : cases) ExpectRunTimeError(c.error, c.what, c.run);
}

}  // namespace
}  // namespace calcmod
