// The machine's core at its edges: a keyboard hook that enables interrupts,
// interrupts whose handlers never return, tasks destroyed by other tasks,
// memory pages that a range only partly covers, and the speaker's listener.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine_fault.h"
#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

// A hook in front of the BIOS keyboard handler enables interrupts and makes
// service calls (delivery points) around the chained call, as the key-repeat
// routine does. A scan code must not arrive inside the hook: it would nest
// IRQ 1 in its own handler, or replace the code the BIOS has not read yet.
struct KeyboardHookCase {
  const char* name;
  bool readsPortFirst;  // looks at port 60h before chaining
  bool serviceBefore;   // a BIOS call between sti and the chained call
  bool serviceAfter;    // a BIOS call after the chained call (the BIOS has ended the IRQ)
};

class KeyboardHook : public ::testing::TestWithParam<KeyboardHookCase> {};

TEST_P(KeyboardHook, TakesEachScanCodeOnceAndNeverNests) {
  const KeyboardHookCase& c = GetParam();
  TestPc t;
  Machine& m = t.m;
  int depth = 0;
  int deepest = 0;
  std::vector<uint8_t> seen;
  const Far bios = m.vector(0x09);
  m.setVector(0x09, m.romRoutine([&](Regs& r) {
    deepest = std::max(deepest, ++depth);
    if (c.readsPortFirst) seen.push_back(m.ports().in(KEYBOARD_DATA_PORT));
    m.sti();
    Regs shift;
    shift.setAh(0x02);
    if (c.serviceBefore) m.int86(0x16, shift);
    m.callInterrupt(bios, r);
    if (c.serviceAfter) m.int86(0x16, shift);
    --depth;
  }));
  t.type("ab");
  t.deliver();
  EXPECT_EQ(deepest, 1) << "IRQ 1 nested inside its own handler";
  EXPECT_EQ(t.bufferedKeys(), (std::vector<uint16_t>{0x1E61, 0x3062}));
  if (c.readsPortFirst) {
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x1E, 0x9E, 0x30, 0xB0}));
  }
  EXPECT_EQ(m.pic().inService(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Machine, KeyboardHook,
    ::testing::Values(KeyboardHookCase{"ServiceAfterChaining", false, false, true},
                      KeyboardHookCase{"ServiceBeforeChaining", false, true, false},
                      KeyboardHookCase{"ReadsPortThenService", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A hook that waits inside the keyboard interrupt (as the BIOS's Pause does)
// lets the next key in: time has passed.
TEST(KeyboardHookWait, AHandlerThatHaltsGetsTheNextKey) {
  TestPc t;
  Machine& m = t.m;
  const Far bios = m.vector(0x09);
  bool waited = false;
  m.setVector(0x09, m.romRoutine([&](Regs& r) {
    m.callInterrupt(bios, r);
    if (waited) return;
    waited = true;
    m.sti();
    // Wait inside the first key's interrupt until the second key is stored.
    while (t.bufferedKeys().size() < 2) m.halt(HaltReason::INPUT);
  }));
  std::vector<uint16_t> keys;
  t.boot([&] {
    for (int i = 0; i < 2; ++i) {
      Regs r;
      r.setAh(0x00);
      m.int86(0x16, r);
      keys.push_back(r.ax);
    }
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::IDLE);
  t.type("ab");
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(keys, (std::vector<uint16_t>{0x1E61, 0x3062}));
}

// An IRQ handler that never returns: the machine's flag and controller must
// not stay as the handler left them, or no interrupt would come again.
enum class Abandon { THROWS, SUSPENDED_THEN_DESTROYED };

struct AbandonCase {
  const char* name;
  Abandon how;
};

class AbandonedHandler : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(AbandonedHandler, LeavesInterruptsEnabledAndEnded) {
  TestPc t;
  Machine& m = t.m;
  const Abandon how = GetParam().how;
  m.setVector(uint8_t(IRQ_VECTOR_BASE + 3), m.romRoutine([&](Regs&) {
    m.sti();  // a pop-up runs with interrupts enabled, before its end of interrupt
    if (how == Abandon::THROWS) throw std::runtime_error("handler failed");
    m.tasks().switchTo(m.tasks().rootTask());
  }));
  int irq4 = 0;
  m.setVector(uint8_t(IRQ_VECTOR_BASE + 4), m.romRoutine([&](Regs&) {
    ++irq4;
    m.ports().out(PIC_COMMAND_PORT, PIC_EOI);
  }));
  Task& task = t.boot([&] {
    m.pic().raise(3);
    m.deliverInterrupts();
  });
  if (how == Abandon::THROWS) {
    EXPECT_THROW(t.runUntilIdle(), std::runtime_error);
  } else {
    t.runUntilIdle();
    ASSERT_FALSE(task.finished());
    m.setResumeTask(nullptr);
    m.tasks().destroyTask(task);
  }
  EXPECT_TRUE(m.interruptsEnabled());
  EXPECT_EQ(m.pic().inService(), 0);
  m.pic().raise(4);
  m.deliverInterrupts();
  EXPECT_EQ(irq4, 1) << "a lower-priority IRQ still gets through";
}

INSTANTIATE_TEST_SUITE_P(Machine, AbandonedHandler,
                         ::testing::Values(AbandonCase{"Throws", Abandon::THROWS},
                                           AbandonCase{"SuspendedThenDestroyed",
                                                       Abandon::SUSPENDED_THEN_DESTROYED}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failing service call inside an interrupt handler returns the flag to what
// it was before the call.
TEST(InterruptFlag, RestoredWhenTheCalledRoutineFails) {
  TestPc t;
  Machine& m = t.m;
  m.setVector(0x60, m.romRoutine([](Regs&) { throw MachineFault("inside"); }));
  Regs r;
  EXPECT_THROW(m.int86(0x60, r), MachineFault);
  EXPECT_TRUE(m.interruptsEnabled());
  m.cli();
  EXPECT_THROW(m.callInterrupt(m.vector(0x60), r), MachineFault);
  EXPECT_FALSE(m.interruptsEnabled());
}

// A program destroys a task it left suspended, then hands control to the root
// without halting or ending: the root has nothing to run, and no task's end
// (the destroyed one's least of all) is taken for the end of the run.
TEST(DestroyedTask, IsNotTheEndOfTheRun) {
  TestPc t;
  Machine& m = t.m;
  Task& boot = t.boot([&] {
    Task& self = m.tasks().currentTask();
    Task& other = m.tasks().createTask("other", [&] {
      m.tasks().switchTo(self);
      m.tasks().endTask(self, 7);
    });
    m.tasks().switchTo(other);
    m.tasks().destroyTask(other);
    EXPECT_TRUE(other.finished());
    m.tasks().switchTo(m.tasks().rootTask());
  });
  EXPECT_EQ(t.runUntilIdle().stop, RunStop::NOTHING);
  EXPECT_FALSE(boot.finished());
  m.tasks().destroyTask(boot);
  const RunResult end = t.runUntilIdle();
  EXPECT_EQ(end.stop, RunStop::EXITED) << "the boot task is gone";
  EXPECT_EQ(end.exitCode, 0);
}

// Pages that a range covers only in part.
TEST(MemoryPages, ARangeUnmapsEveryPageItTouches) {
  Memory memory;
  memory.setMapped(0x0FFF, 2, false);
  EXPECT_FALSE(memory.isMapped(0x0FFF));
  EXPECT_FALSE(memory.isMapped(0x1000));
  EXPECT_TRUE(memory.isMapped(0x2000));
  memory.write8(0x1000, 0x12);
  EXPECT_EQ(memory.read8(0x1000), 0xFF);
}

struct ConventionalCase {
  uint16_t kib;
  uint32_t lastByte;      // the last byte of conventional memory: holds what is written
  uint32_t firstMissing;  // the first byte of an unmapped page above it (0: none)
};

class ConventionalTop : public ::testing::TestWithParam<ConventionalCase> {};

TEST_P(ConventionalTop, MemoryUpToTheSizeHoldsWritesAndAboveReadsFF) {
  const ConventionalCase& c = GetParam();
  MachineConfig config;
  config.conventionalKiB = c.kib;
  TestPc t{config};
  Memory& memory = t.memory();
  memory.write8(c.lastByte, 0x5A);
  EXPECT_EQ(memory.read8(c.lastByte), 0x5A);
  if (c.firstMissing) {
    memory.write8(c.firstMissing, 0x5A);
    EXPECT_EQ(memory.read8(c.firstMissing), 0xFF);
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, ConventionalTop,
                         ::testing::Values(ConventionalCase{640, 0x9FFFF, 0},
                                           ConventionalCase{636, 0x9EFFF, 0x9F000},
                                           ConventionalCase{639, 0x9FBFF, 0},
                                           ConventionalCase{255, 0x3FBFF, 0x40000}));

TEST(MemoryEdges, AStraddlingAccessFaultsAndChangesNothing) {
  Memory memory;
  memory.write8(MEMORY_SIZE - 2, 0x11);
  memory.write8(MEMORY_SIZE - 1, 0x22);
  EXPECT_THROW(memory.write32(MEMORY_SIZE - 2, 0xAABBCCDD), MachineFault);
  EXPECT_THROW(memory.write16(MEMORY_SIZE - 1, 0xAABB), MachineFault);
  EXPECT_THROW(memory.read32(MEMORY_SIZE - 3), MachineFault);
  EXPECT_THROW(memory.move(0x1000, MEMORY_SIZE - 2, 4), MachineFault);
  EXPECT_THROW(memory.move(MEMORY_SIZE - 2, 0x1000, 4), MachineFault);
  EXPECT_EQ(memory.read8(MEMORY_SIZE - 2), 0x11);
  EXPECT_EQ(memory.read8(MEMORY_SIZE - 1), 0x22);
}

TEST(MemoryEdges, MoveAcrossAnUnmappedPage) {
  Memory memory;
  memory.setMapped(0x2000, 0x1000, false);
  memory.write8(0x1FFE, 1);
  memory.write8(0x1FFF, 2);
  memory.move(0x4000, 0x1FFE, 4);  // the unmapped part reads FFh
  EXPECT_EQ(memory.read32(0x4000), 0xFFFF0201u);
  memory.move(0x1FFF, 0x4000, 2);  // the unmapped part ignores the write
  EXPECT_EQ(memory.read8(0x1FFF), 1);
  EXPECT_EQ(memory.read8(0x2000), 0xFF);
}

// The speaker's listener hears every change of what the speaker plays.
struct SpeakerCase {
  const char* name;
  std::vector<std::pair<uint16_t, uint8_t>> writes;  // port, value
  std::vector<std::pair<bool, uint32_t>> heard;      // on, Hz (0 when off)
};

class SpeakerListener : public ::testing::TestWithParam<SpeakerCase> {};

TEST_P(SpeakerListener, HearsOnOffAndFrequencyChanges) {
  const SpeakerCase& c = GetParam();
  TestPc t;
  std::vector<std::pair<bool, uint32_t>> heard;
  t.m.pit().setSpeakerListener([&](bool on, uint32_t hz) { heard.emplace_back(on, on ? hz : 0); });
  for (const auto& [port, value] : c.writes) t.m.ports().out(port, value);
  EXPECT_EQ(heard, c.heard);
}

// 1193 gives 1000 Hz (04A9h), 2386 gives 500 Hz (0952h).
const std::vector<std::pair<uint16_t, uint8_t>> AT_1000_HZ = {
    {0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04}};
const std::vector<std::pair<uint16_t, uint8_t>> AT_500_HZ = {
    {0x43, 0xB6}, {0x42, 0x52}, {0x42, 0x09}};

std::vector<std::pair<uint16_t, uint8_t>> Then(std::vector<std::pair<uint16_t, uint8_t>> a,
                                               const std::vector<std::pair<uint16_t, uint8_t>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Machine, SpeakerListener,
    ::testing::Values(SpeakerCase{"OnThenOff",
                                  Then(AT_1000_HZ, {{0x61, 0x03}, {0x61, 0x00}}),
                                  {{true, 1000}, {false, 0}}},
                      SpeakerCase{"FrequencyChangedWhileOn",
                                  Then(Then(AT_1000_HZ, {{0x61, 0x03}}), AT_500_HZ),
                                  {{true, 1000}, {true, 500}}},
                      SpeakerCase{"SameFrequencyAgainIsNoChange",
                                  Then(Then(AT_1000_HZ, {{0x61, 0x03}}), AT_1000_HZ),
                                  {{true, 1000}}},
                      SpeakerCase{"FrequencyChangedWhileOff", Then(AT_1000_HZ, AT_500_HZ), {}},
                      SpeakerCase{"GateWithoutSpeakerData", Then(AT_1000_HZ, {{0x61, 0x01}}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pc
