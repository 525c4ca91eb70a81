#pragma once
// The commands of the keypad keys, each run by the key handler for its key
// code (see the command table in handle_key.cpp).

#include <cstdint>
#include <string_view>

#include "engine/calculator.h"
#include "engine/key_result.h"

namespace engine {

using Command = KeyResult (*)(Calculator& c, int16_t key);

// Prefixes, memory, modes, switches.
KeyResult PrefixKey(Calculator& c, int16_t key);       // 1 ARC, 6 HYP
KeyResult ExchangeKey(Calculator& c, int16_t key);     // 2
KeyResult RecallKey(Calculator& c, int16_t key);       // 3
KeyResult StoreKey(Calculator& c, int16_t key);        // 4
KeyResult AngleKey(Calculator& c, int16_t key);        // 60, 61, 62
KeyResult DecimalKey(Calculator& c, int16_t key);      // 63 Float, 66 Deg
KeyResult BaseKey(Calculator& c, int16_t key);         // 64 Bin, 65 Oct, 67 Hex
KeyResult FixKey(Calculator& c, int16_t key);          // 68
KeyResult ComplexModeKey(Calculator& c, int16_t key);  // 69
KeyResult StatsModeKey(Calculator& c, int16_t key);    // 70
KeyResult LogSwitchKey(Calculator& c, int16_t key);    // 47, 48
void PasteKey(Calculator& c);                          // 45

// Functions and typed second arguments.
KeyResult TrigKey(Calculator& c, int16_t key);        // 7, 8, 9
KeyResult PowerKey(Calculator& c, int16_t key);       // 11
KeyResult RootKey(Calculator& c, int16_t key);        // 16
KeyResult ReciprocalKey(Calculator& c, int16_t key);  // 21
KeyResult LogKey(Calculator& c, int16_t key);         // 26, 31
KeyResult LogNKey(Calculator& c, int16_t key);        // 36
// Completes a LogN base, power or root index being typed. False on error.
bool CompleteTypedArgument(Calculator& c);
// The = key ends the Fix entry: the value is shown again with the new decimals.
void CompleteFix(Calculator& c);

// Complex mode.
KeyResult ComplexFunctionKey(Calculator& c, int16_t key);  // 12, 21, 31
KeyResult ComplexPowerKey(Calculator& c, int16_t key);     // 11
KeyResult ComplexRootKey(Calculator& c, int16_t key);      // 16
KeyResult ComplexOperatorKey(Calculator& c, int16_t key);  // 20, 25, 30, 35, 40
// The tape symbol of a pending complex operation ("" for none).
std::string_view ComplexOperatorSymbol(int16_t op);

// Chains, parentheses, Clear.
KeyResult OperatorKey(Calculator& c, int16_t key);    // 20, 25, 30, 35, 40
KeyResult OpenParenKey(Calculator& c, int16_t key);   // 13
KeyResult CloseParenKey(Calculator& c, int16_t key);  // 14
KeyResult ClearKey(Calculator& c, int16_t key);       // 5
// Empties the saved values, operators and inner results of the parentheses.
void ClearParenStack(CalcState& s);

}  // namespace engine
