#pragma once
// The error line of the function evaluator: the error word, the error number
// in general form and a suffix chosen by the function code at the moment of
// the error, padded with blanks to the 25 characters of the display line.

#include <cstdint>
#include <string>

namespace calcmod {

inline constexpr std::size_t ERROR_LINE_WIDTH = 25;

// The suffix for function code `functionCode` and error `errorNumber`, given
// the message so far (error word + number) because the root's suffix depends
// on its last character.
std::string MathErrorSuffix(int16_t functionCode, int16_t errorNumber,
                            const std::string& messageSoFar);

// errorWord + general form of errorNumber + suffix, padded to 25 characters
// (a longer message is kept whole).
std::string MathErrorMessage(const std::string& errorWord, int16_t functionCode,
                             int16_t errorNumber);

}  // namespace calcmod
