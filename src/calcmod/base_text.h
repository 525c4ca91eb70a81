#pragma once
// Hexadecimal, octal and binary texts of the display value, and the way they
// are read back.

#include <cstdint>
#include <string>

namespace calcmod {

// 16 characters "0"/"1", the 16-bit two's complement, most significant first.
std::string IntToBinText(int16_t value);
// The last 16 characters of the text (padded with "0" in front); "1" sets a
// bit, any other character counts as 0. The first of the 16 is the sign bit.
int16_t BinTextToInt(const std::string& text);

// A negative value raised by 65536, as the base displays do before showing it.
double RaiseNegative(double value);

// Upper-case hexadecimal (octal) digits of the value rounded to a 32-bit
// integer, ties to even; "0" for zero; a negative result shows as its 32-bit
// two's complement. Outside the 32-bit range raises RunTimeError(ERR_OVERFLOW).
std::string HexText(double value);
std::string OctText(double value);
// IntToBinText of the value rounded to a 16-bit integer (out of range: ERR_OVERFLOW).
std::string BinText(double value);

// The value of a shown base text: "&h" / "&o" + text, plus 65536 when that is
// a negative 16-bit value; a negative 32-bit one (a text above FFFF) reads as
// the result that shows as it, 65536 below (FFFFEE91 is -69999).
double HexTextToValue(const std::string& text);
double OctTextToValue(const std::string& text);

// The base conversions on request. `value` and `text` are the display value
// and text. To Bin changes only the text (the value's floor as 16-bit
// integer; a zero value is first taken from the text). To Oct and to Hex
// raise ERR_OVERFLOW for a negative value and set both.
void ConvertToBin(double value, std::string& text);
void ConvertToOct(double& value, std::string& text);
void ConvertToHex(double& value, std::string& text);

// Back to decimal after a Hex or Oct display: the text becomes the general
// form (with its leading blank) of the old digits read in their base (plus
// 65536 when negative); in decimal, the general form of the value. A zero
// value is first taken from the text (read in the base), and a negative one
// from -65536 up raised by 65536 in Hex and Oct.
void ShowAsDecimal(double& value, std::string& text, bool hexMode, bool octMode);

}  // namespace calcmod
