// The expanded memory manager: detection, page accounting, mapping through
// the page frame, saved page maps and the error answers.
#include <gtest/gtest.h>

#include <string>

#include "pc/ems.h"
#include "pc/machine.h"

namespace pc {
namespace {

// The linear address of the page frame, segment D000h, which function 41h reports. NO_HANDLE is
// used where just one handle has been allocated, so it names none.
constexpr uint32_t FRAME = 0xD0000;
constexpr uint16_t NO_HANDLE = 0x99;

// The version is in BCD: 40h is 4.0 and 32h is 3.2. A size of 0 KiB gives a machine without a
// manager.
MachineConfig withEms(uint16_t kib, uint8_t version = 0x40) {
  MachineConfig config;
  config.emsKiB = kib;
  config.emsVersion = version;
  return config;
}

// Tests go through int 67h as a program would and look at the result through ordinary memory reads
// and writes in the frame. Each test gets a new machine, so handles and mappings do not carry
// over.
class EmsTest : public ::testing::Test {
 protected:
  Machine m{withEms(256)};  // 16 pages

  // AH selects the function and comes back as the status. AL carries the physical page when
  // mapping, BX a page count or logical page, and DX the handle.
  Regs call(uint8_t function, uint16_t bx = 0, uint16_t dx = 0, uint8_t al = 0) {
    Regs r;
    r.ax = uint16_t(function << 8 | al);
    r.bx = bx;
    r.dx = dx;
    m.int86(0x67, r);
    return r;
  }
  EmsStatus status(const Regs& r) { return EmsStatus(r.ah()); }
  uint16_t allocate(uint16_t pages) {
    const Regs r = call(0x43, pages);
    EXPECT_EQ(status(r), EmsStatus::OK) << emsStatusText(status(r));
    return r.dx;
  }
  // The fatal check leaves only this helper; the calling test carries on after a failed mapping.
  void map(uint16_t handle, uint16_t logical, uint8_t physical) {
    const Regs r = call(0x44, logical, handle, physical);
    ASSERT_EQ(status(r), EmsStatus::OK) << emsStatusText(status(r));
  }
  // Windows lie 16 KiB apart, so physical page 3 starts at D0000h + 3 * 4000h = DC000h.
  uint32_t frame(uint8_t physical) { return FRAME + physical * EMS_PAGE_BYTES; }
  // Marks a whole page with a value at its first and last byte.
  void stamp(uint8_t physical, uint8_t value) {
    // Marking both ends shows that the whole 16 KiB moved with the mapping, not just its start.
    m.memory().write8(frame(physical), value);
    m.memory().write8(frame(physical) + EMS_PAGE_BYTES - 1, value);
  }
  void expectStamp(uint8_t physical, uint8_t value) {
    EXPECT_EQ(m.memory().read8(frame(physical)), value);
    EXPECT_EQ(m.memory().read8(frame(physical) + EMS_PAGE_BYTES - 1), value);
  }
};

TEST(EmsDetection, MachineWithoutExpandedMemoryHasNoManager) {
  Machine m{withEms(0)};
  EXPECT_FALSE(m.ems().present());
  EXPECT_TRUE(m.ems().deviceHeader().isNull());
  // With no manager the vector leads to a bare IRET, so a stray int 67h simply returns with the
  // registers as they were.
  EXPECT_EQ(m.memory().read8(m.vector(0x67)), OPCODE_IRET);
  // The frame's addresses are ordinary memory.
  m.memory().write8(FRAME, 0x5A);
  EXPECT_EQ(m.memory().read8(FRAME), 0x5A);
}

TEST_F(EmsTest, VectorSegmentCarriesDeviceName) {
  const Far entry = m.vector(0x67);
  std::string name;
  // Programs detect the manager by this name: they take the segment of vector 67h and compare the
  // eight bytes at a fixed offset in it.
  for (uint16_t i = 0; i < 8; ++i)
    name += char(m.memory().read8(Far{entry.seg, uint16_t(EMS_NAME_OFFSET + i)}));
  EXPECT_EQ(name, "EMMXXXX0");
  EXPECT_EQ(m.ems().deviceHeader().seg, entry.seg);
}

TEST_F(EmsTest, ReportsStatusFrameCountsAndVersion) {
  EXPECT_EQ(status(call(0x40)), EmsStatus::OK);
  EXPECT_EQ(call(0x41).bx, 0xD000);
  // BX is the number of free pages and DX the total; they are equal while nothing is allocated.
  Regs counts = call(0x42);
  EXPECT_EQ(counts.bx, 16);
  EXPECT_EQ(counts.dx, 16);
  EXPECT_EQ(call(0x46).al(), 0x40);

  Machine old{withEms(1024, 0x32)};
  Regs r;
  r.ax = 0x4600;
  old.int86(0x67, r);
  EXPECT_EQ(r.ax, 0x0032);
}

TEST_F(EmsTest, PagesKeepTheirContentsAcrossMappings) {
  const uint16_t a = allocate(3);
  const uint16_t b = allocate(2);
  EXPECT_NE(a, b);
  // 16 pages less 3 and 2 leaves 11.
  EXPECT_EQ(call(0x42).bx, 11);

  map(a, 0, 0);
  stamp(0, 0xA0);
  map(a, 1, 0);  // replaces page 0 in the frame
  expectStamp(0, 0x00);
  stamp(0, 0xA1);
  map(b, 0, 0);  // another handle's page holds nothing of a's
  expectStamp(0, 0x00);
  stamp(0, 0xB0);

  // The same logical page now shows through a different window, with the value written before it
  // was mapped out of window 0.
  map(a, 0, 3);
  expectStamp(3, 0xA0);
  EXPECT_EQ(status(call(0x44, EMS_UNMAP, a, 3)), EmsStatus::OK);
  EXPECT_EQ(m.memory().read8(frame(3)), 0xFF);  // nothing mapped: no memory
  m.memory().write8(frame(3), 0x11);            // and writes go nowhere
  map(a, 1, 3);
  expectStamp(3, 0xA1);
  // This was the last page in window 3 before it was unmapped, so finding A0h here also shows that
  // the stray 11h did not reach it.
  map(a, 0, 2);
  expectStamp(2, 0xA0);
  map(b, 0, 1);
  expectStamp(1, 0xB0);

  EXPECT_EQ(status(call(0x45, 0, a)), EmsStatus::OK);
  EXPECT_EQ(status(call(0x45, 0, b)), EmsStatus::OK);
  EXPECT_EQ(call(0x42).bx, 16);
}

// The page is freed while still mapped, so freeing has to clear the window too; otherwise the old
// owner could go on writing into memory given to another handle.
TEST_F(EmsTest, DeallocatedPagesLeaveTheFrameAndComeBackEmpty) {
  const uint16_t a = allocate(1);
  map(a, 0, 0);
  stamp(0, 0xEE);
  EXPECT_EQ(status(call(0x45, 0, a)), EmsStatus::OK);
  EXPECT_EQ(m.memory().read8(frame(0)), 0xFF);
  EXPECT_EQ(status(call(0x44, 0, a, 0)), EmsStatus::INVALID_HANDLE);
  // Taking all 16 pages guarantees that the freed one is in use again, though only logical page 0
  // is looked at.
  const uint16_t c = allocate(16);
  map(c, 0, 0);
  expectStamp(0, 0x00);
}

// Function 47h stores the frame's mapping under a handle and 48h puts it back and frees the save.
// Page contents are not part of it: the 20h written in between is still in the page afterwards.
// Until the restore, the handle can neither save again nor be freed.
TEST_F(EmsTest, SavedPageMapComesBackWithCurrentContents) {
  const uint16_t own = allocate(1);
  const uint16_t other = allocate(2);
  map(other, 0, 0);
  stamp(0, 0x10);
  EXPECT_EQ(status(call(0x47, 0, own)), EmsStatus::OK);
  EXPECT_EQ(status(call(0x47, 0, own)), EmsStatus::ALREADY_SAVED);
  EXPECT_EQ(status(call(0x45, 0, own)), EmsStatus::CONTEXT_ERROR);

  map(own, 0, 0);  // the saving program's own work in the frame
  stamp(0, 0x20);
  map(other, 1, 1);
  EXPECT_EQ(status(call(0x48, 0, own)), EmsStatus::OK);
  expectStamp(0, 0x10);
  EXPECT_EQ(m.memory().read8(frame(1)), 0xFF);  // was unmapped when saved
  map(own, 0, 2);
  expectStamp(2, 0x20);
  EXPECT_EQ(status(call(0x48, 0, own)), EmsStatus::NOT_SAVED);
  EXPECT_EQ(status(call(0x45, 0, own)), EmsStatus::OK);
}

// The saved map still refers to a page that has since been freed and perhaps given to a new
// handle. The restore must leave that window unmapped, or it would expose the new owner's page.
TEST_F(EmsTest, RestoredMapDropsPagesOfDeallocatedHandles) {
  const uint16_t own = allocate(1);
  const uint16_t gone = allocate(1);
  map(gone, 0, 1);
  stamp(1, 0x77);
  ASSERT_EQ(status(call(0x47, 0, own)), EmsStatus::OK);
  ASSERT_EQ(status(call(0x45, 0, gone)), EmsStatus::OK);
  const uint16_t reused = allocate(1);  // may take the same page and handle
  map(reused, 0, 0);
  stamp(0, 0x33);
  ASSERT_EQ(status(call(0x48, 0, own)), EmsStatus::OK);
  EXPECT_EQ(m.memory().read8(frame(1)), 0xFF);
  map(reused, 0, 0);
  expectStamp(0, 0x33);
}

// One bad request and its expected answer; the text also becomes the test's name.
struct ErrorCase {
  const char* what;
  uint8_t function;
  uint16_t bx;
  bool ownHandle;  // DX: a handle of 4 pages, else NO_HANDLE
  uint8_t al;
  EmsStatus expected;
};

class EmsErrorTest : public EmsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(EmsErrorTest, Answers) {
  const uint16_t handle = allocate(4);
  const ErrorCase& c = GetParam();
  // The handle holds 4 of 16 pages, leaving 12. So 17 exceeds the total, while 13 exceeds only
  // what is free. Logical and physical pages both run from 0 to 3, which makes 4 the first bad
  // number. A refused call must leave the count at 12.
  const uint16_t freeBefore = call(0x42).bx;
  const Regs r = call(c.function, c.bx, c.ownHandle ? handle : NO_HANDLE, c.al);
  EXPECT_EQ(status(r), c.expected) << emsStatusText(status(r));
  EXPECT_EQ(call(0x42).bx, freeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    EmsErrors, EmsErrorTest,
    ::testing::Values(ErrorCase{"more than exist", 0x43, 17, true, 0, EmsStatus::MORE_THAN_EXIST},
                      ErrorCase{"more than free", 0x43, 13, true, 0, EmsStatus::MORE_THAN_FREE},
                      ErrorCase{"map unknown", 0x44, 0, false, 0, EmsStatus::INVALID_HANDLE},
                      ErrorCase{"free unknown", 0x45, 0, false, 0, EmsStatus::INVALID_HANDLE},
                      ErrorCase{"save unknown", 0x47, 0, false, 0, EmsStatus::INVALID_HANDLE},
                      ErrorCase{"restore unknown", 0x48, 0, false, 0, EmsStatus::INVALID_HANDLE},
                      ErrorCase{"logical", 0x44, 4, true, 0, EmsStatus::LOGICAL_OUT_OF_RANGE},
                      ErrorCase{"physical", 0x44, 0, true, 4, EmsStatus::PHYSICAL_OUT_OF_RANGE},
                      ErrorCase{"function", 0x60, 0, true, 0, EmsStatus::UNDEFINED_FUNCTION}),
    [](const auto& info) {
      // Test names may not contain spaces, so "more than free" becomes "more_than_free".
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(EmsVersions, ZeroPagesRefusedBeforeVersion4) {
  // BX stays 0, so both machines get the same request for no pages; version 4.0 grants it, 3.2
  // refuses it.
  for (const auto& [version, expected] :
       {std::pair{uint8_t(0x32), EmsStatus::ZERO_PAGES}, std::pair{uint8_t(0x40), EmsStatus::OK}}) {
    Machine m{withEms(64, version)};
    Regs r;
    r.ax = 0x4300;
    m.int86(0x67, r);
    EXPECT_EQ(EmsStatus(r.ah()), expected) << "version " << int(version);
  }
}

TEST_F(EmsTest, InjectedBusyAnswersWithoutActing) {
  m.ems().failNext(EmsStatus::BUSY);
  EXPECT_EQ(status(call(0x43, 2)), EmsStatus::BUSY);
  EXPECT_EQ(m.ems().freePages(), 16);
  EXPECT_EQ(m.ems().openHandles(), 0);
  const Regs retry = call(0x43, 2);  // the same request again succeeds
  EXPECT_EQ(status(retry), EmsStatus::OK);
  EXPECT_EQ(m.ems().freePages(), 14);
  // The count of 2 makes the next two calls fail, whatever their function. The failed release
  // leaves the handle open, which is why the same release succeeds on the third call.
  m.ems().failNext(EmsStatus::HARDWARE_ERROR, 2);
  EXPECT_EQ(status(call(0x40)), EmsStatus::HARDWARE_ERROR);
  EXPECT_EQ(status(call(0x45, 0, retry.dx)), EmsStatus::HARDWARE_ERROR);
  EXPECT_EQ(status(call(0x45, 0, retry.dx)), EmsStatus::OK);
}

TEST_F(EmsTest, HandlesAndSaveSlotsRunOut) {
  uint16_t last = 0;
  // Requests for zero pages use up handles without using up memory. Numbers start at 1, so the
  // last one given out is the limit less one.
  for (unsigned i = 1; i < EMS_HANDLE_LIMIT; ++i) last = allocate(0);
  EXPECT_EQ(last, EMS_HANDLE_LIMIT - 1);
  EXPECT_EQ(status(call(0x43, 1)), EmsStatus::NO_MORE_HANDLES);
  for (uint16_t h = 1; h <= EMS_SAVE_SLOTS; ++h) ASSERT_EQ(status(call(0x47, 0, h)), EmsStatus::OK);
  EXPECT_EQ(status(call(0x47, 0, EMS_SAVE_SLOTS + 1)), EmsStatus::SAVE_AREA_FULL);
  // Restoring gives the slot back, so the save just refused now succeeds.
  ASSERT_EQ(status(call(0x48, 0, 1)), EmsStatus::OK);
  EXPECT_EQ(status(call(0x47, 0, EMS_SAVE_SLOTS + 1)), EmsStatus::OK);
  // The handle freed here is the first one without a saved map; one with a save would be refused.
  EXPECT_EQ(status(call(0x45, 0, EMS_SAVE_SLOTS + 2)), EmsStatus::OK);
  EXPECT_EQ(call(0x43, 1).dx, EMS_SAVE_SLOTS + 2);  // the freed handle is given out again
}

}  // namespace
}  // namespace pc
