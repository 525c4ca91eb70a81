#pragma once
// Complex arithmetic in single precision. Operations that can fail report an
// error code: 0 success, 5 zero argument where a non-zero one is required,
// 6 root of index 0 or overflow, 11 division by zero. The result is written
// only on success, so a result may share storage with an operand.

#include <cstdint>

namespace calcmod {

struct Complex {
  float re;
  float im;
};

// Overflow in these raises RunTimeError(ERR_OVERFLOW); they have no error code.
void ComplexAdd(const Complex& a, const Complex& b, Complex& result);
void ComplexSubtract(const Complex& a, const Complex& b, Complex& result);
float ComplexMagnitude(float re, float im);
float ComplexArgument(float re, float im);  // radians, -pi to pi
void ComplexPolar(float re, float im, float& magnitude, float& angle);

void ComplexMultiply(const Complex& a, const Complex& b, Complex& result, int16_t& errorCode);
void ComplexDivide(const Complex& a, const Complex& b, Complex& result, int16_t& errorCode);
void ComplexReciprocal(const Complex& a, Complex& result, int16_t& errorCode);
void ComplexExp(const Complex& a, Complex& result, int16_t& errorCode);
void ComplexLog(const Complex& a, Complex& result, int16_t& errorCode);
void ComplexPower(const Complex& a, const Complex& w, Complex& result, int16_t& errorCode);
void ComplexRootComplexIndex(const Complex& a, const Complex& w, Complex& result,
                             int16_t& errorCode);
// Principal n-th root. Overflow inside raises RunTimeError instead of an error code.
void ComplexRoot(const Complex& a, float n, Complex& result, int16_t& errorCode);

}  // namespace calcmod
