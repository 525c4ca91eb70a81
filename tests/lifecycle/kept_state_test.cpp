// The calculator that runs once, kept from one run to the next: it leaves its
// image when it ends and the next run starts from it, showing what the last one
// showed; an image that is damaged, cut short, of another version or no image at
// all starts a fresh calculator and says why.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lifecycle/kept_state.h"
#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

// Keypad cells (row, column) of keys without a keyboard key of their own.
constexpr int STO[] = {7, 28};
constexpr int HEX[] = {20, 66};
constexpr int PASTE[] = {12, 42};

// What a user sees of the calculator's state in its window.
struct Shown {
  std::string display, status, upper, lower;
  bool operator==(const Shown&) const = default;
};

Shown ShownBy(support::TestPc& pc) {
  return {pc.text(3, 12, 25), pc.text(4, 42, 29), pc.text(6, 42, 29), pc.text(7, 42, 29)};
}

class KeptRuns : public ::testing::Test {
 protected:
  // One run over `kept`: `work` is done once the window is open; the run is left with Esc.
  void Run(lifecycle::KeptState& kept, const std::function<void(ProgramPc&)>& work) {
    ProgramPc p;
    p.settings.kept = &kept;
    p.Boot();
    ASSERT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::IDLE);
    opened = ShownBy(p.pc);
    work(p);
    left = ShownBy(p.pc);
    ASSERT_NE(p.app, nullptr);
    state = std::make_unique<engine::CalcState>(p.app->calc());
    p.pc.tap(support::scan::ESC);
    const pc::RunResult end = p.pc.runUntilIdle();
    ASSERT_EQ(end.stop, pc::RunStop::EXITED);
    EXPECT_EQ(end.exitCode, 0);
    typed.clear();
    for (uint16_t word : p.pc.bufferedKeys()) typed += char(word & 0xFF);
  }
  static void Click(ProgramPc& p, const int (&cell)[2]) {
    p.pc.click(cell[0], cell[1]);
    p.pc.runUntilIdle();
  }

  Shown opened, left;
  std::unique_ptr<engine::CalcState> state;  // as the run left it, before Esc
  std::string typed;
};

TEST_F(KeptRuns, TheNextRunStartsWhereTheLastOneLeft) {
  lifecycle::KeptState kept;
  Run(kept, [](ProgramPc& p) {
    support::TypeKeys(p.pc, "12+24=");
    Click(p, STO);
    support::TypeKeys(p.pc, "+7=");
    Click(p, HEX);
    // Statistics and the generator's state are kept as they are.
    p.app->calc().StatArray[0] = 2;
    p.app->calc().StatArray[1] = 4.5;
    p.app->calc().StatArray[2] = -1;
  });
  EXPECT_TRUE(kept.problem.empty()) << kept.problem;
  ASSERT_FALSE(kept.saved.empty());
  const Shown first = left;
  EXPECT_EQ(first.display, std::string(23, ' ') + "2B");
  const auto before = std::move(state);

  lifecycle::KeptState next;
  next.loaded = kept.saved;
  Run(next, [](ProgramPc& p) { support::TypeKeys(p.pc, "+1="); });
  EXPECT_TRUE(next.problem.empty()) << next.problem;
  EXPECT_EQ(opened, first) << "display, status line and tape as the last run left them";
  EXPECT_EQ(left.display, std::string(23, ' ') + "2C") << "worked on in Hex";
  EXPECT_TRUE(state->HexMode);
  EXPECT_EQ(state->MemoryValue, 36);
  EXPECT_TRUE(state->MemoryUsed);
  EXPECT_EQ(state->StatArray[0], 2);
  EXPECT_EQ(state->StatArray[2], -1);
  ASSERT_GT(state->HistoryCount, before->HistoryCount) << "the tape goes on";
  for (int line = 1; line <= before->HistoryCount; ++line)
    EXPECT_EQ(state->HistoryLog[line], before->HistoryLog[line]) << "tape line " << line;
  EXPECT_EQ(std::memcmp(state->RandomState, before->RandomState, sizeof before->RandomState), 0)
      << "the generator goes on from where it was";
}

TEST_F(KeptRuns, AValuePastedLastTimeIsNotTypedAgain) {
  lifecycle::KeptState kept;
  {
    ProgramPc p;
    p.settings.kept = &kept;
    p.Boot();
    p.pc.runUntilIdle();
    support::TypeKeys(p.pc, "2+3=");
    p.pc.click(PASTE[0], PASTE[1]);  // ends the program
    ASSERT_EQ(p.pc.runUntilIdle().stop, pc::RunStop::NOTHING);
    ASSERT_EQ(p.pc.bufferedKeys().size(), 1u);
  }
  ASSERT_FALSE(kept.saved.empty());
  lifecycle::KeptState next;
  next.loaded = kept.saved;
  Run(next, [](ProgramPc&) {});
  EXPECT_EQ(opened.display, std::string(24, ' ') + "5");
  EXPECT_EQ(typed, "") << "Esc types nothing";
}

// Damage of every kind: the run starts fresh, says why, and leaves a good image.
TEST_F(KeptRuns, AnImageThatIsNotWholeStartsAFreshCalculator) {
  lifecycle::KeptState first;
  Run(first, [](ProgramPc& p) { support::TypeKeys(p.pc, "2+3="); });
  const std::vector<uint8_t> good = first.saved;
  ASSERT_GT(good.size(), 64u);
  const Shown fresh = opened;

  struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* problem;
  };
  const Damage damages[] = {
      {"a byte changed", [](auto& b) { b[b.size() / 2] ^= 0x40; }, "its check does not match"},
      {"the check changed", [](auto& b) { b[28] ^= 1; }, "its check does not match"},
      {"cut short", [](auto& b) { b.resize(b.size() - 100); }, "damaged: "},
      {"longer", [](auto& b) { b.push_back(0); }, "damaged: "},
      {"its header cut", [](auto& b) { b.resize(20); }, "cut short in its header"},
      {"another version", [](auto& b) { b[17] ^= 0x10; }, "another version"},
      {"another size", [](auto& b) { b[21] ^= 0x01; }, "another version"},
      {"not ours", [](auto& b) { std::fill(b.begin(), b.end(), 'x'); }, "not a state file"},
      {"one byte", [](auto& b) { b.assign(1, 0); }, "not a state file"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    lifecycle::KeptState kept;
    kept.loaded = good;
    damage.change(kept.loaded);
    Run(kept, [](ProgramPc&) {});
    EXPECT_NE(kept.problem.find(damage.problem), std::string::npos) << kept.problem;
    EXPECT_EQ(opened, fresh) << "a fresh calculator";
    EXPECT_EQ(state->DisplayValue, 0);
    EXPECT_EQ(state->HistoryCount, 0);
    lifecycle::KeptState again;
    again.loaded = kept.saved;
    Run(again, [](ProgramPc&) {});
    EXPECT_TRUE(again.problem.empty()) << "what it left is whole: " << again.problem;
  }
}

// A resident calculator keeps its state in memory: nothing is taken or left.
TEST(KeptResident, AResidentCalculatorTakesAndLeavesNothing) {
  lifecycle::KeptState first;
  {
    lifecycle::KeptImage image{};
    engine::InitCalcState(image.calc);
    image.calc.DisplayValue = 99;
    first.loaded = lifecycle::EncodeKeptImage(image);
  }
  ResidentPc r;
  r.settings.kept = &first;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " DOS");
    io.ReadLine();
  });
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  EXPECT_EQ(r.Display(), std::string(25, ' '));
  r.ClickRemove();
  r.pc.runUntilIdle();
  EXPECT_EQ(r.ResidentPsp(), 0);
  EXPECT_TRUE(first.saved.empty());
  EXPECT_TRUE(first.problem.empty());
}

}  // namespace
}  // namespace lifecycle_test
