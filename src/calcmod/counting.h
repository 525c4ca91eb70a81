#pragma once
// n!, permutations and combinations by repeated double multiplication.

namespace calcmod {

// n! of the integer part of |n|; 0! = 1! = 1. Beyond the double range
// (171! and up) raises RunTimeError(ERR_OVERFLOW).
double Factorial(double n);

// n! / (n - r)! and n! / (r! (n - r)!), n and r as given (not rounded); a
// whole r beyond a whole n gives 0 for both.
// They never raise: an error gives minus its run-time error number.
double PermutationCount(double n, double r);
double CombinationCount(double n, double r);

}  // namespace calcmod
