#pragma once
// The evaluator: applies FunctionCode to the current value, completes the
// pending operation or re-reads a shown value, steered by ShowOnlyFlag and
// RedisplayFlag. Every run-time error inside it goes to MathErrorHandler.

#include <cstdint>

#include "engine/calculator.h"
#include "engine/key_codes.h"

namespace engine {

// The largest value Hex and Oct keep, so that their texts read back as it.
inline constexpr double BASE_MAX = 2147483647.0;

// Returns false when an error line was shown (FunctionCode is then -1 if it
// was not 0 or the error was an overflow). The path flags are off afterwards.
bool Evaluate(Calculator& c);
// The error line of error `number` under the current FunctionCode.
void MathErrorHandler(Calculator& c, int16_t number);
// The Fix rules applied to DisplayText and DisplayValue, then the display
// line; a text of 26 characters or more is left alone and not shown.
void FormatFix(Calculator& c);

// The base-conversion function code of the current base mode (its base
// key's code), 0 in decimal.
int16_t BaseFunctionCode(const CalcState& s);
bool BaseMode(const CalcState& s);
bool DateOrTimeMode(const CalcState& s);
// The value of DisplayText: read in the current base in Hex, Oct and Bin
// (as the evaluator shows it), as a decimal text otherwise.
double ShownValue(const CalcState& s);

}  // namespace engine
