// Pi and the angle units as the keys show them: pi is the double nearest pi,
// degrees and grads are reduced in their own unit, ARC SIN and ARC COS take
// their domain's ends.

#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

struct Case {
  const char* keys;
  const char* display;  // the display line, blanks trimmed
};

class AngleTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AngleTest, ShowsResult) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayTrimmed(), GetParam().display) << GetParam().keys;
  EXPECT_EQ(DisplayAttr(), 14) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Pi, AngleTest,
                         ::testing::Values(Case{"pi", "3.14159265358979"},
                                           Case{"3.14159265358979 - pi =", "0"},
                                           Case{"Fix 2 = pi", "3.14"}, Case{"Fix 4 = pi", "3.1416"},
                                           Case{"Fix 1 5 = pi", "3.14159265358979"},
                                           Case{"Complex pi", "3.141593"},
                                           Case{"2 x^y pi =", "8.82497782707627"}));

INSTANTIATE_TEST_SUITE_P(Degrees, AngleTest,
                         ::testing::Values(Case{"30 SIN", ".5"}, Case{"60 COS", ".5"},
                                           Case{"45 TAN", "1"}, Case{"180 SIN", "0"},
                                           Case{"90 COS", "0"}, Case{"90 SIN", "1"},
                                           Case{"270 SIN", "-1"}, Case{"720 COS", "1"},
                                           Case{"390 SIN", ".5"}, Case{"30 +/- SIN", "-.5"},
                                           Case{".5 +/- ARC COS", "120"}, Case{".5 ARC COS", "60"},
                                           Case{".5 ARC SIN", "30"}, Case{"1 ARC TAN", "45"}));

INSTANTIATE_TEST_SUITE_P(
    GradsAndRadians, AngleTest,
    ::testing::Values(Case{"toGrad 100 COS", "0"}, Case{"toGrad 50 TAN", "1"},
                      Case{"toGrad 200 SIN", "0"}, Case{"toRad 1 TAN", "1.5574077246549"},
                      Case{"180 toRad", "3.14159265358979"}, Case{"toRad pi toDeg", "180"},
                      Case{"toRad 1 toDeg", "57.2957795130823"}, Case{"toRad pi COS", "-1"}));

// ARC SIN and ARC COS take -1 and 1 in every unit.
INSTANTIATE_TEST_SUITE_P(ArcDomainEnds, AngleTest,
                         ::testing::Values(Case{"1 ARC SIN", "90"}, Case{"1 +/- ARC SIN", "-90"},
                                           Case{"1 ARC COS", "0"}, Case{"1 +/- ARC COS", "180"},
                                           Case{"toGrad 1 ARC SIN", "100"},
                                           Case{"toGrad 1 +/- ARC COS", "200"},
                                           Case{"toRad 1 ARC SIN", "1.5707963267949"},
                                           Case{"toRad 1 +/- ARC COS", "3.14159265358979"},
                                           Case{"1 ARC HYP COS", "0"}));

struct ErrorCase {
  const char* keys;
  const char* line;  // the whole 25 characters
};

class AngleErrorTest : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(AngleErrorTest, ShowsRedErrorLine) {
  Keys(GetParam().keys);
  EXPECT_EQ(DisplayLine(), GetParam().line) << GetParam().keys;
  EXPECT_EQ(DisplayAttr(), 12) << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(Errors, AngleErrorTest,
                         ::testing::Values(
                             // TAN at an odd quarter turn is too large, like any result too large.
                             ErrorCase{"90 TAN", " Error 6:  OverFlow      "},
                             ErrorCase{"270 +/- TAN", " Error 6:  OverFlow      "},
                             ErrorCase{"toGrad 100 TAN", " Error 6:  OverFlow      "},
                             // Beyond the domain the texts are as they were.
                             ErrorCase{"1.5 ARC SIN", " Error 5: -1 >= x >= +1  "},
                             ErrorCase{"1.5 +/- ARC COS", " Error 5: -1 >= x >= +1  "},
                             ErrorCase{"1 ARC HYP TAN", " Error 11: -1 >= x >= +1 "},
                             ErrorCase{"1 +/- ARC HYP TAN", " Error 5: -1 >= x >= +1  "},
                             ErrorCase{".5 ARC HYP COS", " Error 5: where x <= +1  "}));

}  // namespace
}  // namespace engine
