#include "calcmod/counting.h"

#include <cmath>
#include <utility>

#include "calcmod/checked_math.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

bool IsWhole(double x) {
  return std::trunc(x) == x;
}

}  // namespace

double Factorial(double n) {
  const double whole = std::trunc(std::fabs(CheckedResult(n)));
  if (!(whole > 1)) return 1;
  double p = whole;
  // Every factor is at least 2 until k reaches 1, so p overflows long before
  // k could stop changing.
  for (double k = whole; k != 1; k -= 1) p = CheckedMultiply(p, k - 1);
  return p;
}

double PermutationCount(double n, double r) {
  try {
    double p = 1;
    for (double k = CheckedAdd(CheckedSubtract(n, r), 1); k <= n; k = CheckedAdd(k, 1)) {
      p = CheckedMultiply(p, k);
      // A zero factor keeps the product 0: stop rather than count on to n.
      if (p == 0) return 0;
    }
    return p;
  } catch (const RunTimeError& error) {
    return -error.Number();
  }
}

double CombinationCount(double n, double r) {
  try {
    double c = 1;
    double s = r;
    double d = CheckedSubtract(n, r);
    // More whole items chosen than there are: no way at all. Counting the
    // smaller of r and a negative n - r would give 1.
    if (d < 0 && IsWhole(n) && IsWhole(r)) return 0;
    if (s > d) std::swap(s, d);
    double m = n;
    for (double k = 1; k <= s; k += 1) {
      c = CheckedDivide(CheckedMultiply(c, m), k);
      m -= 1;
    }
    return c;
  } catch (const RunTimeError& error) {
    return -error.Number();
  }
}

}  // namespace calcmod
