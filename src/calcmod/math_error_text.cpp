/*
 * Builds the error line from a word, the error number and an explanatory suffix. The suffix is
 * looked up first by function code, then by the special case for roots, and last by error number,
 * so a function with its own text hides the kind of error.
 */
#include "calcmod/math_error_text.h"

#include "calcmod/function_codes.h"
#include "calcmod/number_text.h"
#include "calcmod/run_time_error.h"

namespace calcmod {

namespace {

struct CodeSuffix {
  int16_t functionCode;
  const char* suffix;
};

// Functions with a suffix of their own, whatever the error.
constexpr CodeSuffix FUNCTION_SUFFIXES[] = {
    {COS_KEY, ": where x <= +1"},     {TAN_KEY, ": -1 >= x >= +1"},
    {LOGN_KEY, ": LogN(x) x <= 0"},   {LOGE_KEY, ": LogE(x) x <= 0"},
    {LOG10_KEY, ": Log10(x) x <= 0"}, {LOGN_BASE_CODE, ": LogN(x) n <= 0"},
};

struct ErrorSuffix {
  int16_t errorNumber;
  const char* suffix;
};

// Every other function code: by the error number.
constexpr ErrorSuffix ERROR_SUFFIXES[] = {
    {ERR_ILLEGAL_FUNCTION_CALL, ":  Illegal Call"},
    {ERR_OVERFLOW, ":  OverFlow"},
    {ERR_DIVISION_BY_ZERO, ": Division by 0"},
};

}  // namespace

std::string MathErrorSuffix(int16_t functionCode, int16_t errorNumber,
                            const std::string& messageSoFar) {
  for (const CodeSuffix& entry : FUNCTION_SUFFIXES) {
    if (entry.functionCode == functionCode) return entry.suffix;
  }
  if (functionCode == ROOT_KEY) {
    // Roots are judged by the last character of the message, not by errorNumber, so the caller
    // must pass text that already ends in the number. The empty test protects back().
    return !messageSoFar.empty() && messageSoFar.back() == '6' ? ": Overflow"
                                                               : ": x\xFBn where x<=0";
  }
  for (const ErrorSuffix& entry : ERROR_SUFFIXES) {
    if (entry.errorNumber == errorNumber) return entry.suffix;
  }
  // An unlisted error leaves just the word and number.
  return "";
}

std::string MathErrorMessage(const std::string& errorWord, int16_t functionCode,
                             int16_t errorNumber) {
  std::string message = errorWord + NumberToText(static_cast<double>(errorNumber));
  // The number is already in message here, as the root case requires.
  message += MathErrorSuffix(functionCode, errorNumber, message);
  // Short lines are filled with blanks; longer ones are not cut.
  if (message.size() < ERROR_LINE_WIDTH) message.append(ERROR_LINE_WIDTH - message.size(), ' ');
  return message;
}

}  // namespace calcmod
