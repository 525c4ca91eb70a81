// Hex, Oct and Bin texts and the conversions between bases.

#include "calcmod/base_text.h"

#include <gtest/gtest.h>

#include "calcmod/run_time_error.h"
#include "expect_run_time_error.h"

namespace calcmod {
namespace {

TEST(BinText, SixteenBitTwosComplement) {
  struct Case {
    int16_t value;
    const char* text;
  } const cases[] = {
      {0, "0000000000000000"},      {5, "0000000000000101"},     {-1, "1111111111111111"},
      {-32768, "1000000000000000"}, {32767, "0111111111111111"}, {0x1234, "0001001000110100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntToBinText(c.value), c.text);
    EXPECT_EQ(BinTextToInt(c.text), c.value) << c.text;
  }
  EXPECT_EQ(BinTextToInt("101"), 5);
  EXPECT_EQ(BinTextToInt(""), 0);
  EXPECT_EQ(BinTextToInt("1x1"), 5);                    // other characters count as 0
  EXPECT_EQ(BinTextToInt("11111111111111111110"), -2);  // only the last 16 count
  EXPECT_EQ(BinText(-1), "1111111111111111");
  EXPECT_EQ(BinText(2.5), "0000000000000010");  // ties to even
  ExpectRunTimeError(ERR_OVERFLOW, "Bin 32768", [] { BinText(32768); });
}

TEST(HexOctText, DigitsOfTheRoundedValue) {
  EXPECT_EQ(HexText(0), "0");
  EXPECT_EQ(HexText(255), "FF");
  EXPECT_EQ(HexText(RaiseNegative(-1)), "FFFF");  // the display raises -1 to 65535
  EXPECT_EQ(HexText(2147483647), "7FFFFFFF");
  EXPECT_EQ(HexText(-4464), "FFFFEE90");  // still negative: 32-bit two's complement
  EXPECT_EQ(HexText(10.5), "A");          // ties to even
  EXPECT_EQ(HexText(11.5), "C");
  EXPECT_EQ(OctText(8), "10");
  EXPECT_EQ(OctText(-1), "37777777777");
  ExpectRunTimeError(ERR_OVERFLOW, "Hex 2^31", [] { HexText(2147483648.0); });
  ExpectRunTimeError(ERR_OVERFLOW, "Oct -2^31-1", [] { OctText(-2147483649.0); });
}

TEST(HexOctText, ReadingBackAddsAWordToNegatives) {
  EXPECT_EQ(HexTextToValue("FFFF"), 65535);
  // A 32-bit negative text is the value that shows as it once raised by 65536.
  EXPECT_EQ(HexTextToValue("FFFFFFFF"), -65537);
  EXPECT_EQ(HexTextToValue("FFFFEE91"), -69999);
  EXPECT_EQ(OctTextToValue("37777767221"), -69999);
  EXPECT_EQ(HexTextToValue("80000000"), -2147483648.0 - 65536);
  EXPECT_EQ(HexTextToValue("00008000"), 32768);  // leading zeros keep it 16-bit
  EXPECT_EQ(HexTextToValue("7FFF"), 32767);
  EXPECT_EQ(HexTextToValue("10000"), 65536);
  EXPECT_EQ(OctTextToValue("177777"), 65535);
  EXPECT_EQ(OctTextToValue("17"), 15);
}

TEST(BaseConversion, OnRequest) {
  double value = 26;
  std::string text = " 26";
  ConvertToHex(value, text);
  EXPECT_EQ(text, "1A");
  EXPECT_EQ(value, 26);

  value = 40000;
  ConvertToOct(value, text);
  EXPECT_EQ(text, "116100");
  EXPECT_EQ(value, 40000);

  // To Bin keeps the value, takes a zero value from the text, floors it.
  value = 0;
  text = "-2.5";
  ConvertToBin(value, text);
  EXPECT_EQ(text, "1111111111111101");
  EXPECT_EQ(value, 0);

  value = -3;
  ExpectRunTimeError(ERR_OVERFLOW, "to Hex of negative", [&] { ConvertToHex(value, text); });
  ExpectRunTimeError(ERR_OVERFLOW, "to Oct of negative", [&] { ConvertToOct(value, text); });
  value = 40000;
  ExpectRunTimeError(ERR_OVERFLOW, "to Bin of 40000", [&] { ConvertToBin(value, text); });
}

TEST(BaseConversion, ShowAsDecimal) {
  struct Case {
    double value;
    const char* text;
    bool hex, oct;
    double newValue;
    const char* newText;
  } const cases[] = {
      {255, "FF", true, false, 255, " 255"},
      {65535, "FFFF", true, false, 65535, " 65535"},  // digits read with the word rule
      {0, "1A", true, false, 26, " 26"},              // a zero value comes from the digits
      {-1, "FFFF", true, false, 65535, " 65535"},
      {8, "10", false, true, 8, " 8"},
      {2.5, " 2.5", false, false, 2.5, " 2.5"},
      {0, "-7.25", false, false, -7.25, "-7.25"},
  };
  for (const Case& c : cases) {
    double value = c.value;
    std::string text = c.text;
    ShowAsDecimal(value, text, c.hex, c.oct);
    EXPECT_EQ(value, c.newValue) << c.text;
    EXPECT_EQ(text, c.newText) << c.text;
  }
}

}  // namespace
}  // namespace calcmod
