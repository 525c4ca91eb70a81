#pragma once
// Number entry: how keys build the number in DisplayText in every base and
// in complex mode, and the typed texts of the Fix, power, root and LogN
// prompts.

#include "engine/calculator.h"
#include "engine/key_result.h"

namespace engine {

KeyResult DigitKey(Calculator& c, char digit);
KeyResult HexDigitKey(Calculator& c, char letter);
KeyResult PointKey(Calculator& c);
KeyResult PiKey(Calculator& c);
KeyResult ChangeSignKey(Calculator& c);
KeyResult ExponentKey(Calculator& c);
// B and E in complex mode: start the imaginary part, start an exponent.
KeyResult ImaginaryKey(Calculator& c);
KeyResult ComplexExponentKey(Calculator& c);
void BackspaceKey(Calculator& c);

// The closing display of an entry key: the complex line, the Rate, Max or sd
// prompt, or FormatFix.
void ShowEntry(Calculator& c);
// The prompt of the power or root index being typed.
void ShowIndexPrompt(Calculator& c);
bool ImaginaryStarted(const CalcState& s);

// The most decimals Fix takes.
inline constexpr int16_t MAX_FIX_DIGITS = 15;
// A key that sets FixDigits (a mode key, LogN) first ends an open Fix entry,
// so that no later digit lands in FixDigits.
void SetFixDigits(Calculator& c, int16_t digits);

}  // namespace engine
