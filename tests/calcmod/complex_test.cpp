/*
 * Tests single-precision complex arithmetic with exact examples, failure cases and comparisons
 * against std::complex<double>. Most operations write a result and an error code through
 * references, while others throw RunTimeError, and the tests hold each to its own way of failing.
 * Where success is checked, the code usually starts at -1, so that the function has to write the 0
 * itself. ToRef widens operands before the reference is computed, and ExpectNearRef compares the
 * parts.
 */
#include "calcmod/complex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <random>

#include "calcmod/run_time_error.h"

namespace calcmod {
namespace {

using Ref = std::complex<double>;

Ref ToRef(const Complex& c) {
  return Ref(c.re, c.im);
}

// Within a few single-precision units of the reference, scaled by its size.
void ExpectNearRef(const Complex& got, const Ref& want) {
  // Below size 1 the tolerance stays at 4e-7, so parts near zero are not held to a relative error.
  // A reference of size 50 allows 2e-5.
  const double tol = 4e-7 * std::max(1.0, std::abs(want));
  EXPECT_NEAR(got.re, want.real(), tol);
  EXPECT_NEAR(got.im, want.imag(), tol);
}

TEST(ComplexArithmetic, WorkedExamples) {
  int16_t err = -1;
  Complex r{};
  ComplexMultiply({3, 4}, {1, -2}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r.re, 11.0f);
  EXPECT_EQ(r.im, -2.0f);
  // Divides the product above by its second factor, which must give back 3+4i exactly.
  ComplexDivide({11, -2}, {1, -2}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r.re, 3.0f);
  EXPECT_EQ(r.im, 4.0f);
  ComplexReciprocal({0, 1}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r.re, 0.0f);
  EXPECT_EQ(r.im, -1.0f);
  ComplexExp({0, 0}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r.re, 1.0f);
  EXPECT_EQ(r.im, 0.0f);
  ComplexLog({-1, 0}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r.re, 0.0f);
  EXPECT_FLOAT_EQ(r.im, 3.141593f);
  ComplexPower({2, 0}, {0, 0}, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_FLOAT_EQ(r.re, 1.0f);
  EXPECT_EQ(r.im, 0.0f);
}

TEST(ComplexArithmetic, ArgumentUsesTheSinglePrecisionPi) {
  // The expected value is one single-precision step above the single nearest to pi, and the right
  // angles are exactly half of it. Replacing the constant with the nearest single would fail these
  // exact comparisons.
  EXPECT_EQ(ComplexArgument(-1, 0), 3.1415929794311523f);
  EXPECT_EQ(ComplexArgument(0, -1), -1.5707964897155762f);
  EXPECT_EQ(ComplexArgument(0, 1), 1.5707964897155762f);
  EXPECT_EQ(ComplexArgument(0, 0), 0.0f);
  EXPECT_EQ(ComplexArgument(2, 0), 0.0f);
  // Quadrants against atan2; the single pi moves results by at most one unit.
  const float cases[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {-3, 0.001f}, {5, -7}};
  for (const auto& c : cases) {
    EXPECT_NEAR(ComplexArgument(c[0], c[1]), std::atan2(c[1], c[0]), 5e-7) << c[0] << "," << c[1];
  }
}

// Zero operands do not share one code: dividing by zero gives 11, the logarithm 5, and a root of
// index 0 gives 6, or 5 when the index is complex.
TEST(ComplexArithmetic, ErrorCodesAndResultUntouchedOnFailure) {
  struct Case {
    const char* name;
    int16_t want;
    void (*run)(Complex&, int16_t&);
  };
  const Case cases[] = {
      {"divide by zero", 11,
       [](Complex& r, int16_t& e) {
         ComplexDivide({1, 1}, {0, 0}, r, e);
       }},
      {"reciprocal of zero", 11,
       [](Complex& r, int16_t& e) {
         ComplexReciprocal({0, 0}, r, e);
       }},
      {"log of zero", 5,
       [](Complex& r, int16_t& e) {
         ComplexLog({0, 0}, r, e);
       }},
      {"zero to a power", 5,
       [](Complex& r, int16_t& e) {
         ComplexPower({0, 0}, {2, 0}, r, e);
       }},
      {"root of complex index 0", 5,
       [](Complex& r, int16_t& e) {
         ComplexRootComplexIndex({4, 0}, {0, 0}, r, e);
       }},
      {"root of index 0", 6,
       [](Complex& r, int16_t& e) {
         ComplexRoot({4, 0}, 0, r, e);
       }},
      {"multiply overflow", 6,
       [](Complex& r, int16_t& e) {
         ComplexMultiply({3e38f, 0}, {10, 0}, r, e);
       }},
      {"divide overflow", 6,
       [](Complex& r, int16_t& e) {
         // Each part would be 6e38, above the largest single of about 3.4e38.
         ComplexDivide({3e38f, 3e38f}, {0.5f, 0}, r, e);
       }},
      {"divisor square overflows", 6,
       [](Complex& r, int16_t& e) {
         // The quotient, about 3.3e-39, is small. The error comes from the divisor's square, about
         // 9e76.
         ComplexDivide({1, 0}, {3e38f, 0}, r, e);
       }},
      {"exp overflow", 6,
       [](Complex& r, int16_t& e) {
         // e^89 is about 4.5e38, just past the single range.
         ComplexExp({89, 0}, r, e);
       }},
      {"power overflow", 6,
       [](Complex& r, int16_t& e) {
         ComplexPower({10, 0}, {40, 0}, r, e);
       }},
  };
  for (const Case& c : cases) {
    // No case writes -7, so any store before the failure shows up. Starting err at 0 likewise
    // catches a function that reports nothing.
    Complex r{-7, -7};
    int16_t err = 0;
    c.run(r, err);
    EXPECT_EQ(err, c.want) << c.name;
    EXPECT_EQ(r.re, -7.0f) << c.name;
    EXPECT_EQ(r.im, -7.0f) << c.name;
  }
}

TEST(ComplexArithmetic, ResultMayShareStorageWithAnOperand) {
  Complex a{3, 4};
  int16_t err = -1;
  // Both parts must be computed before either is stored: with -7 already in a.re, the imaginary
  // part would become -7*4 + 4*-7 = -56.
  ComplexMultiply(a, a, a, err);  // (3+4i)^2 = -7+24i
  EXPECT_EQ(err, 0);
  EXPECT_EQ(a.re, -7.0f);
  EXPECT_EQ(a.im, 24.0f);
  Complex b{1, 2};
  ComplexDivide(b, b, b, err);
  EXPECT_EQ(b.re, 1.0f);
  EXPECT_EQ(b.im, 0.0f);
}

TEST(ComplexArithmetic, AddAndSubtractRaiseOverflow) {
  Complex r{};
  // These functions take no error code, so overflow can only reach the caller as an exception.
  EXPECT_THROW(ComplexAdd({FLT_MAX, 0}, {FLT_MAX, 0}, r), RunTimeError);
  EXPECT_THROW(ComplexSubtract({0, -FLT_MAX}, {0, FLT_MAX}, r), RunTimeError);
  EXPECT_THROW(ComplexMagnitude(FLT_MAX, FLT_MAX), RunTimeError);
  ComplexAdd({1.5f, -2}, {0.25f, 3}, r);
  EXPECT_EQ(r.re, 1.75f);
  EXPECT_EQ(r.im, 1.0f);
}

TEST(ComplexArithmetic, LogAndPowerOfTheLargestSinglesStayInRange) {
  // The magnitude of FLT_MAX + FLT_MAX i is beyond the single range, its
  // logarithm and square root are not.
  const Complex big{FLT_MAX, FLT_MAX};
  Complex r{};
  int16_t err = -1;
  ComplexLog(big, r, err);
  EXPECT_EQ(err, 0);
  // The logarithm is only about 89.07 + 0.785i.
  ExpectNearRef(r, std::log(ToRef(big)));
  ComplexPower(big, {0.5f, 0}, r, err);
  EXPECT_EQ(err, 0);
  // The parts are about 2.0e19 and 8.4e18, so ratios compare each one by relative error.
  EXPECT_NEAR(r.re / std::sqrt(ToRef(big)).real(), 1.0, 1e-5);
  EXPECT_NEAR(r.im / std::sqrt(ToRef(big)).imag(), 1.0, 1e-5);
}

TEST(ComplexArithmetic, AgreesWithDoubleReferenceRoundedToSingle) {
  // The fixed seed repeats the same operands on every run with the same library.
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> part(-50.0f, 50.0f);
  for (int k = 0; k < 500; ++k) {
    const Complex a{part(gen), part(gen)};
    const Complex b{part(gen), part(gen)};
    Complex r{};
    int16_t err = -1;
    ComplexMultiply(a, b, r, err);
    ASSERT_EQ(err, 0);
    const Ref p = ToRef(a) * ToRef(b);
    // Exact equality holds because products of two singles fit a double without rounding. The
    // function must therefore work in double and narrow only at the end.
    EXPECT_EQ(r.re, static_cast<float>(p.real()));
    EXPECT_EQ(r.im, static_cast<float>(p.imag()));
    ComplexDivide(a, b, r, err);
    ASSERT_EQ(err, 0);
    ExpectNearRef(r, ToRef(a) / ToRef(b));
    // Parts within 2.5 keep the exponential's size below about 12.2, far from overflow.
    const Complex small{a.re / 20, a.im / 20};
    ComplexExp(small, r, err);
    ASSERT_EQ(err, 0);
    ExpectNearRef(r, std::exp(ToRef(small)));
    ComplexLog(a, r, err);
    ASSERT_EQ(err, 0);
    ExpectNearRef(r, std::log(ToRef(a)));
    const float mag = ComplexMagnitude(a.re, a.im);
    EXPECT_EQ(mag, static_cast<float>(std::abs(ToRef(a))));
  }
}

TEST(ComplexArithmetic, PowersAndRootsAgreeWithReference) {
  struct Case {
    const char* name;
    Complex a;
    Complex b;
  };
  const Case cases[] = {
      {"square", {1, 2}, {2, 0}},
      {"complex exponent", {0.5f, -1.5f}, {1.25f, 0.75f}},
      {"i to the i", {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    Complex r{};
    int16_t err = -1;
    ComplexPower(c.a, c.b, r, err);
    EXPECT_EQ(err, 0) << c.name;
    // ExpectNearRef does not know the case, so the trace adds its name to failure messages.
    SCOPED_TRACE(c.name);
    ExpectNearRef(r, std::pow(ToRef(c.a), ToRef(c.b)));
    ComplexRootComplexIndex(c.a, c.b, r, err);
    EXPECT_EQ(err, 0);
    // A root with a complex index is the power 1/b: for index i, i^(1/i) is e^(pi/2), about 4.81.
    ExpectNearRef(r, std::pow(ToRef(c.a), 1.0 / ToRef(c.b)));
  }
}

TEST(ComplexRoot, PrincipalRootsUseTheSinglePi) {
  Complex r{};
  int16_t err = -1;
  ComplexRoot({-4, 0}, 2, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(r.re, -3.3e-7, 0.1e-7);  // the single pi lies just above pi
  EXPECT_FLOAT_EQ(r.im, 2.0f);
  // The angle -pi/2 divided by 3 is -pi/6 and the size is 2, giving 1.732 - i rather than the
  // other cube root 2i.
  ComplexRoot({0, -8}, 3, r, err);
  EXPECT_EQ(err, 0);
  EXPECT_NEAR(r.re, 1.732051, 1e-6);
  EXPECT_NEAR(r.im, -1.0, 1e-6);
  ComplexRoot({0, 0}, 3, r, err);
  EXPECT_EQ(r.re, 0.0f);
  EXPECT_EQ(r.im, 0.0f);
  // A negative index inverts the root: 1 / sqrt(16) = 0.25.
  ComplexRoot({16, 0}, -2, r, err);
  EXPECT_FLOAT_EQ(r.re, 0.25f);
}

TEST(ComplexRoot, UntrappedErrorsAreRaisedNotReturned) {
  Complex r{};
  int16_t err = -1;
  // A zero base with a negative index throws, whereas index 0 in the table above comes back as a
  // code.
  EXPECT_THROW(ComplexRoot({0, 0}, -2, r, err), RunTimeError);
  // Index 1e-3 means about 10^1000, far beyond even a double.
  EXPECT_THROW(ComplexRoot({10, 0}, 1e-3f, r, err), RunTimeError);
}

}  // namespace
}  // namespace calcmod
