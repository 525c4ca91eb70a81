/*
 * Runs HostPasteText over a table of display texts and compares each result with the text a host
 * program should get. Blanks at either end go, and a decimal text's D exponent becomes E.
 */
#include "calcmod/host_paste_text.h"

#include <gtest/gtest.h>

namespace {

struct HostPasteCase {
  const char* shown;
  // With false, letters are digits and must stay: DEAD keeps both its D's, while
  // 1.42857142857143D-07 under true gets an E.
  bool decimal;
  const char* host;
};

// The whole value, blanks dropped, with the exponent a host program reads.
TEST(HostPasteText, IsTheWholeValueWithItsExponentInE) {
  const HostPasteCase cases[] = {
      {" 1.2193262210029D+15", true, "1.2193262210029E+15"},
      {" .333333333333333", true, ".333333333333333"},
      {" 1.42857142857143D-07", true, "1.42857142857143E-07"},
      {"-2.5D+300", true, "-2.5E+300"},
      {" 12.5 ", true, "12.5"},
      {"3+4i", true, "3+4i"},
      {"1.5E+03-2E-01i", true, "1.5E+03-2E-01i"},
      {"01/04/2027", true, "01/04/2027"},
      {"FFFFEE91", false, "FFFFEE91"},
      {"   DEAD", false, "DEAD"},
      {"1010101010101010", false, "1010101010101010"},
      {"   ", true, ""},
      {"", true, ""},
  };
  for (const HostPasteCase& c : cases)
    EXPECT_EQ(calcmod::HostPasteText(c.shown, c.decimal), c.host) << '"' << c.shown << '"';
}

}  // namespace
