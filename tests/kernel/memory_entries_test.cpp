// The entries that measure and place the program image: ProbeFreeMemory,
// SetKernelScreenArea and the expanded-memory check of UseExpandedMemory.

#include <gtest/gtest.h>

#include "kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

constexpr uint16_t KEPT_PARAGRAPHS = 0x1800;  // what the test program keeps of its block

// Shrinks the program's block so that free memory begins right above it.
void KeepOnly(KernelPc& k, uint16_t paragraphs) {
  pc::Regs resize;
  resize.es = k.Dos(0x6200).bx;
  resize.bx = paragraphs;
  ASSERT_FALSE(k.Dos(0x4A00, resize).carry());
}

TEST(ProbeFreeMemory, MeasuresFromTheDataSegmentToFreeMemory) {
  KernelPc k;
  int16_t distance = -1, status = -1;
  uint16_t expected = 0;
  k.Run([&](kernel::KernelEntries& e, uint16_t ds) {
    KeepOnly(k, KEPT_PARAGRAPHS);
    e.ProbeFreeMemory(distance, status);
    pc::Regs take;
    take.bx = 1000;
    const pc::Regs got = k.Dos(0x4800, take);  // the block the probe had, free again
    expected = uint16_t(got.ax - ds);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(uint16_t(distance), expected);
  EXPECT_EQ(k.kernel.settings().imageEnd, expected);
}

TEST(ProbeFreeMemory, ShortMemoryGivesStatusEightAndTheLargestBlock) {
  KernelPc k;
  int16_t distance = -1, status = -1;
  uint16_t largest = 0;
  k.Run([&](kernel::KernelEntries& e, uint16_t) {
    KeepOnly(k, KEPT_PARAGRAPHS);
    pc::Regs ask;
    ask.bx = 0xFFFF;
    const uint16_t free = k.Dos(0x4800, ask).bx;
    pc::Regs most;
    most.bx = uint16_t(free - 999);  // leaves 999 paragraphs, less an MCB
    EXPECT_FALSE(k.Dos(0x4800, most).carry());
    largest = k.Dos(0x4800, ask).bx;
    e.ProbeFreeMemory(distance, status);
    return 0;
  });
  EXPECT_EQ(status, 8);
  EXPECT_EQ(uint16_t(distance), largest);
  EXPECT_LT(largest, 1000);
  EXPECT_EQ(k.kernel.settings().imageEnd, 0) << "the image end stays as it was";
}

TEST(SetKernelScreenArea, PlacesTheAreaAboveTheImageInWords) {
  for (const auto& entry : {std::pair{0, 0}, std::pair{4001, 2000}, std::pair{16, 8}}) {
    const auto bytes = entry.first;
    const auto words = entry.second;
    KernelPc k;
    uint16_t ds = 0;
    k.Run([&](kernel::KernelEntries& e, uint16_t dataSegment) {
      ds = dataSegment;
      KeepOnly(k, KEPT_PARAGRAPHS);
      int16_t distance = 0, status = 0;
      e.ProbeFreeMemory(distance, status);
      e.SetKernelScreenArea(int16_t(bytes));
      return 0;
    });
    EXPECT_EQ(k.kernel.settings().screenAreaWords, words) << bytes;
    EXPECT_EQ(k.kernel.settings().screenAreaSegment, ds + k.kernel.settings().imageEnd);
  }
}

// P = S / 1024 + 2 pages, where S runs from the end of the resident part
// (the PSP, the kernel's data, handlers and expanded-memory engine) to the
// image end plus the one paragraph of the empty screen area. Exactly P free
// pages do; one fewer does not.
TEST(UseExpandedMemory, NeedsTheSwapAreasPagesFree) {
  uint16_t needed = 0;
  {
    KernelPc k;
    k.Run([&](kernel::KernelEntries& e, uint16_t ds) {
      KeepOnly(k, KEPT_PARAGRAPHS);
      int16_t distance = 0, status = 0;
      e.ProbeFreeMemory(distance, status);
      e.SetKernelScreenArea(0);
      const uint16_t psp = k.Dos(0x6200).bx;
      const uint16_t image = uint16_t(ds + uint16_t(distance) + 1 - psp);
      needed = uint16_t((image - kernel::EMS_RESIDENT_PARAGRAPHS) / 1024 + 2);
      return 0;
    });
  }
  ASSERT_GT(needed, 2);
  for (const auto& entry :
       {std::pair{needed, 0}, std::pair{uint16_t(needed - 1), 9}, std::pair{uint16_t(0), 9}}) {
    const auto pages = entry.first;
    const auto answer = entry.second;
    SCOPED_TRACE(pages);
    KernelPc k([&](pc::MachineConfig& c) { c.emsKiB = uint16_t(pages * 16); });
    int16_t status = -1;
    k.Run([&](kernel::KernelEntries& e, uint16_t) {
      KeepOnly(k, KEPT_PARAGRAPHS);
      int16_t distance = 0, probe = 0;
      e.ProbeFreeMemory(distance, probe);
      e.SetKernelScreenArea(0);
      e.UseExpandedMemory(status);
      return 0;
    });
    EXPECT_EQ(status, answer);
    EXPECT_EQ(k.kernel.settings().parking, kernel::ParkingMode::EXPANDED_MEMORY);
  }
}

}  // namespace
}  // namespace kernel_test
