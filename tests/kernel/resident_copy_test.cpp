// RegisterResidentCopy: the name and id a resident copy answers to, and the
// question put to the interrupt 66h chain found at program start.

#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

constexpr uint16_t OTHER_ID = 4242;

std::string ResidentName(const kernel::Kernel& kernel) {
  const auto& name = kernel.settings().residentName;
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

TEST(RegisterResidentCopy, KeepsSixteenCharactersAndABlank) {
  for (const auto& entry :
       {std::pair{"TALLYPOP", "TALLYPOP $"}, std::pair{"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP $"},
        std::pair{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP $"}}) {
    const auto name = entry.first;
    const auto kept = entry.second;
    KernelPc k;
    int16_t status = -1;
    k.Run([&](kernel::KernelEntries& e, uint16_t) {
      e.RegisterResidentCopy(name, 7667, status);
      return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ResidentName(k.kernel), kept);
    EXPECT_EQ(k.kernel.settings().residentId, 7667);
  }
}

// A resident program of the same kernel answering for OTHER_ID, with carry.
TEST(RegisterResidentCopy, AsksTheChainWithItsIdAndReportsACarry) {
  for (const auto& entry : {std::pair{OTHER_ID, 1}, std::pair{uint16_t(7667), 0}}) {
    const auto id = entry.first;
    const auto answer = entry.second;
    KernelPc k;
    int calls = 0;
    uint16_t askedAx = 0, askedBx = 0;
    k.pc.m.setVector(0x66, k.pc.m.romRoutine([&](pc::Regs& r) {
      ++calls;
      askedAx = r.ax;
      askedBx = r.bx;
      r.setCarry(r.ax == 0xFFFF && r.bx == OTHER_ID);
    }));
    int16_t status = -1;
    k.Run([&](kernel::KernelEntries& e, uint16_t) {
      e.RegisterResidentCopy("TALLYPOP", int16_t(id), status);
      return 0;
    });
    EXPECT_EQ(status, answer) << id;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(askedAx, 0xFFFF);
    EXPECT_EQ(askedBx, id);
  }
}

// Segment 0 means nobody ever set the vector: nothing is called (a call to
// an address without a routine would stop the machine).
TEST(RegisterResidentCopy, AVectorInSegmentZeroAnswersWithoutACall) {
  KernelPc k;
  k.pc.m.setVector(0x66, pc::Far{0, 0x0100});
  int16_t status = -1;
  const pc::RunResult end = k.Run([&](kernel::KernelEntries& e, uint16_t) {
    e.RegisterResidentCopy("TALLYPOP", 7667, status);
    return 0;
  });
  EXPECT_EQ(end.stop, pc::RunStop::EXITED);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kernel_test
