// Number entry: the limits of the typed texts and the parts of a complex entry.

#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

std::string_view LogBase(const CalcState& s) {
  return s.LogBaseText.view();
}
std::string_view Power(const CalcState& s) {
  return s.PowerText.view();
}
std::string_view Root(const CalcState& s) {
  return s.RootText.view();
}
std::string_view Entry(const CalcState& s) {
  return s.DisplayText.view();
}

struct TypedCase {
  const char* keys;
  std::string_view (*text)(const CalcState&);
  const char* typed;
};

class TypedTextTest : public EngineTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextTest, KeepsItsLimit) {
  Keys(GetParam().keys);
  EXPECT_EQ(GetParam().text(s), GetParam().typed) << GetParam().keys;
}

// A point, "+i" or "E+" count like digits: at the limit they are refused too.
INSTANTIATE_TEST_SUITE_P(
    Limits, TypedTextTest,
    ::testing::Values(
        TypedCase{"LogN 1234567890123456 .", LogBase, "1234567890123456"},
        TypedCase{"LogN 123456789012345 . 6", LogBase, "123456789012345."},
        TypedCase{"2 x^y 12345678901234567 .", Power, "12345678901234567"},
        TypedCase{"2 root 12345678901234567 . 8", Root, "12345678901234567"},
        TypedCase{"2 x^y 1.5 .", Power, "1.5"},
        TypedCase{"Complex 1234567890123456789012345 i", Entry, "1234567890123456789012345"},
        TypedCase{"Complex 12345678901234567890123 i", Entry, "12345678901234567890123+i"},
        TypedCase{"Complex 123456789012345678901234 E", Entry, "123456789012345678901234"},
        TypedCase{"Complex 1 i 2345678901234567890123 E", Entry, "1+2345678901234567890123i"},
        TypedCase{"Complex 4 root root 123456789012345678 i", Root, "12345678901234567"},
        TypedCase{"Complex 4 root root 123456789012345 i", Root, "123456789012345+i"}));

// In complex mode pi goes into the part being typed, of the entry or of a
// complex root index.
INSTANTIATE_TEST_SUITE_P(Pi, TypedTextTest,
                         ::testing::Values(TypedCase{"Complex 2 i pi", Entry, "2+3.141593i"},
                                           TypedCase{"Complex 4 root root 1 i pi", Root,
                                                     "1+3.141593i"},
                                           TypedCase{"Complex 4 root root pi", Root, "3.141593"},
                                           TypedCase{"Complex 4 root pi", Root, "3.141593"}));

struct DecimalsCase {
  const char* keys;
  int decimals;
};

class EntryDecimalsTest : public EngineTest, public ::testing::WithParamInterface<DecimalsCase> {};

// The = key reads the decimals of the entry, so that the accumulator is
// rounded to what is shown; an exponent moves the point.
TEST_P(EntryDecimalsTest, CountsTheShownDecimals) {
  Keys(GetParam().keys);
  EXPECT_EQ(s.EntryDecimals, GetParam().decimals) << GetParam().keys;
  EXPECT_DOUBLE_EQ(s.Accumulator, s.DisplayValue) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EntryDecimalsTest,
    ::testing::Values(DecimalsCase{"1.25 =", 2}, DecimalsCase{"1.5 Exp 20 +/- =", 21},
                      DecimalsCase{"1.5 Exp 3 =", 0}, DecimalsCase{"1.5 Exp =", 1},
                      // Beyond the double range the value is 0 and the count is capped.
                      DecimalsCase{"1 Exp 999 +/- =", 340}));

}  // namespace
}  // namespace engine
