// Long seeded random key sequences in every mode keep the state sound.

#include <cmath>
#include <random>
#include <string>

#include "engine_fixture.h"

namespace engine {
namespace {

bool Finite(double v) {
  return std::isfinite(v);
}

// The ASSERT macros return from this function only, so the caller has to look for a fatal failure
// itself. The step number in the messages tells which key press broke the state.
void ExpectSound(const CalcState& s, const std::string& display, int step) {
  ASSERT_GE(s.ParenDepth, 0) << step;
  ASSERT_LE(s.ParenDepth, PAREN_MAX) << step;
  ASSERT_GE(s.StatArray[0], 0) << step;
  ASSERT_LE(s.StatArray[0], STAT_MAX) << step;
  ASSERT_EQ(display.size(), 25u);
  const double values[] = {s.DisplayValue, s.Accumulator,  s.Operand,      s.WorkValue,  s.AbsValue,
                           s.PermRate,     s.RandomParamA, s.RandomParamB, s.MemoryValue};
  for (double v : values) ASSERT_TRUE(Finite(v)) << step;
  for (int i = 0; i <= PAREN_MAX; ++i)
    ASSERT_TRUE(Finite(s.ParenValue[i]) && Finite(s.ParenOperand[i])) << step;
  for (const calcmod::Complex& z :
       {s.ComplexA, s.ComplexB, s.ComplexC, s.ComplexD, s.ComplexE, s.ComplexF, s.ComplexG})
    ASSERT_TRUE(std::isfinite(z.re) && std::isfinite(z.im)) << step;
  // The count was checked against 0 and STAT_MAX above, so the loop stays within the array. Slots
  // beyond the count must be 0: removing a value has to clear its slot, not just lower the count.
  int n = static_cast<int>(s.StatArray[0]);
  for (int i = n + 1; i <= STAT_MAX; ++i) ASSERT_EQ(s.StatArray[i], 0) << step;
}

class RandomKeysTest : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomKeysTest, StateStaysSound) {
  // Each seed starts in one mode; the sequence then wanders through all.
  static constexpr int START_KEYS[] = {DEC_KEY,   HEX_KEY,    BIN_KEY,     OCT_KEY,  COMPLEX_KEY,
                                       STATS_KEY, TO_RAD_KEY, TO_GRAD_KEY, DATE_KEY, TIME_KEY};
  // One past the last key stands for Backspace.
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  std::uniform_int_distribution<int> key(ARC_KEY, LAST_KEY + 1);
  // The seeds 0 to 9 match the ten start keys, so each mode is the start of one run. The seed also
  // fixes the sequence, so a failing run can be repeated.
  Press(START_KEYS[GetParam() % 10]);
  for (int step = 0; step < 6000; ++step) {
    int code = key(random);
    if (code == LAST_KEY + 1) code = BACKSPACE_KEY;
    Press(code);
    // Random keys can raise these requests, and nothing in this loop acts on them. They are
    // lowered so that the next key starts without one pending.
    s.SleepRequest = s.RemoveRequest = false;
    ExpectSound(s, DisplayLine(), step);
    // Without this the loop would go on with a broken state and bury the first failure under later
    // ones.
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeysTest, ::testing::Range(0, 10));

}  // namespace
}  // namespace engine
