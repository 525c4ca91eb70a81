// The clipboard sequence: OSC 52 for the clipboard selection, the text in
// base64 with its padding, ended by BEL.

#include "console/clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ClipboardSequence, CarriesTheTextInBase64) {
  struct Case {
    const char *text, *base64;
  };
  const Case cases[] = {
      {"", ""},
      {"4", "NA=="},
      {"42", "NDI="},
      {"-42", "LTQy"},
      {"1.2193262210029E+15", "MS4yMTkzMjYyMjEwMDI5RSsxNQ=="},
      {".333333333333333", "LjMzMzMzMzMzMzMzMzMzMw=="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(console::ClipboardSequence(c.text), std::string("\x1b]52;c;") + c.base64 + "\a")
        << c.text;
}

}  // namespace
