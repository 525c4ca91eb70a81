// Interrupt dispatch: vectors, native routines, the controller's masking and
// priority, nested interrupts, chaining, and faults of the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/machine_fault.h"

namespace pc {
namespace {

class InterruptTest : public ::testing::Test {
 protected:
  Machine m;
  std::vector<std::string> log;

  // Installs a handler for IRQ n that logs, optionally enables interrupts and
  // sends the end of interrupt.
  void hookIrq(int irq, bool enableInside, std::function<void()> inside = nullptr) {
    const Far at = m.romRoutine([this, irq, enableInside, inside](Regs&) {
      log.push_back("irq" + std::to_string(irq) + " in");
      if (enableInside) m.sti();
      if (inside) inside();
      log.push_back("irq" + std::to_string(irq) + " out");
      m.ports().out(PIC_COMMAND_PORT, PIC_EOI);
    });
    m.setVector(uint8_t(IRQ_VECTOR_BASE + irq), at);
  }
};

TEST_F(InterruptTest, SoftwareInterruptRunsRoutineAndRestoresFlag) {
  bool flagInside = true;
  m.setVector(0x60, m.romRoutine([&](Regs& r) {
    flagInside = m.interruptsEnabled();
    r.ax = 0x1234;
    r.setCarry(true);
  }));
  Regs r;
  m.int86(0x60, r);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_TRUE(r.carry());
  EXPECT_FALSE(flagInside);
  EXPECT_TRUE(m.interruptsEnabled());
}

// The flags an interrupt pushes carry the caller's interrupt flag, and the
// flags its routine leaves are popped as IRET pops them; a routine that
// chains on with its own registers keeps its own frame's bit.
TEST_F(InterruptTest, HandlerSeesTheCallersFlagAndItsReturnedFlagsAreHonoured) {
  std::vector<bool> seen;
  bool clearOnReturn = false;
  m.setVector(0x60, m.romRoutine([&](Regs& r) {
    seen.push_back((r.flags & FLAG_INTERRUPT) != 0);
    if (clearOnReturn) r.flags = uint16_t(r.flags & ~FLAG_INTERRUPT);
  }));
  m.setVector(0x61, m.romRoutine([&](Regs& r) {
    m.callInterrupt(m.vector(0x60), r);  // chained: it sees this routine's flag (off)
    seen.push_back((r.flags & FLAG_INTERRUPT) != 0);
  }));
  Regs r;
  m.int86(0x60, r);
  m.cli();
  m.int86(0x60, r);
  m.sti();
  m.int86(0x61, r);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true}));
  EXPECT_TRUE(m.interruptsEnabled());
  clearOnReturn = true;
  m.int86(0x60, r);
  EXPECT_FALSE(m.interruptsEnabled()) << "the routine returned with interrupts off";
  m.sti();
  m.int86(0x61, r);
  EXPECT_TRUE(m.interruptsEnabled()) << "a chained routine's IRET does not reach the caller";
}

TEST_F(InterruptTest, MarkerBytesAreRealAndBareIretDoesNothing) {
  const Far at = m.romRoutine([](Regs&) {});
  EXPECT_EQ(m.memory().read8(at.linear()), 0xFE);
  EXPECT_EQ(m.memory().read8(at.linear() + 4), OPCODE_IRET);
  m.memory().write8(0x500, OPCODE_IRET);
  m.setVector(0x61, Far{0x0050, 0});
  Regs r;
  r.ax = 7;
  m.int86(0x61, r);
  EXPECT_EQ(r.ax, 7);
}

TEST_F(InterruptTest, VectorPointingNowhereIsAClearMachineFault) {
  m.setVector(0x62, Far{0x2000, 0x0010});
  Regs r;
  try {
    m.int86(0x62, r);
    FAIL() << "no fault";
  } catch (const MachineFault& fault) {
    EXPECT_NE(std::string(fault.what()).find("interrupt 62h goes to 2000:0010"), std::string::npos)
        << fault.what();
  }
}

// A ROM routine placed for an object that has gone: a vector still pointing
// there is a fault, and the place is used for the next routine.
// A released ROM routine's place is used again, but a vector kept from before
// still names the released routine: a call through it is a fault, never a call
// of the new routine. Only the new routine's own address reaches it.
TEST_F(InterruptTest, ReleasedRomRoutineIsAFaultAndItsPlaceIsUsedAgain) {
  int calls = 0;
  const Far at = m.romRoutine([&calls](Regs&) { ++calls; });
  m.setVector(0x62, at);
  m.releaseRomRoutine(at);
  Regs r;
  EXPECT_THROW(m.int86(0x62, r), MachineFault);
  EXPECT_EQ(calls, 0);
  const Far again = m.romRoutine([&calls](Regs&) { calls += 10; });
  EXPECT_EQ(again.linear(), at.linear()) << "the place is used again";
  EXPECT_NE(again, at);
  EXPECT_THROW(m.int86(0x62, r), MachineFault) << "the stale vector reached the new routine";
  EXPECT_EQ(calls, 0);
  EXPECT_THROW(m.releaseRomRoutine(at), MachineFault) << "released twice";
  m.setVector(0x62, again);
  m.int86(0x62, r);
  EXPECT_EQ(calls, 10);
  m.releaseRomRoutine(again);
  const Far third = m.romRoutine([&calls](Regs&) { calls += 100; });
  EXPECT_EQ(third.linear(), at.linear());
  for (const Far stale : {at, again}) {
    m.setVector(0x62, stale);
    EXPECT_THROW(m.int86(0x62, r), MachineFault);
  }
  EXPECT_EQ(calls, 10);
  EXPECT_THROW(m.releaseRomRoutine(Far{ROM_SEGMENT, 0}), MachineFault);
}

TEST_F(InterruptTest, MemoryPastTheEndIsAMachineFault) {
  EXPECT_THROW(m.memory().read16(MEMORY_SIZE - 1), MachineFault);
  EXPECT_THROW(m.memory().write8(MEMORY_SIZE, 0), MachineFault);
}

TEST_F(InterruptTest, MaskedIrqWaitsUntilUnmasked) {
  hookIrq(3, false);
  m.ports().out(PIC_DATA_PORT, 0x08);
  m.pic().raise(3);
  m.deliverInterrupts();
  EXPECT_TRUE(log.empty());
  m.ports().out(PIC_DATA_PORT, 0x00);
  m.deliverInterrupts();
  EXPECT_EQ(log, (std::vector<std::string>{"irq3 in", "irq3 out"}));
}

TEST_F(InterruptTest, IrqsWaitWhileInterruptsAreDisabled) {
  hookIrq(3, false);
  m.cli();
  m.pic().raise(3);
  m.deliverInterrupts();
  EXPECT_TRUE(log.empty());
  m.sti();
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(InterruptTest, HigherPriorityFirstAndLowerOneWaitsForEndOfInterrupt) {
  hookIrq(4, false);
  hookIrq(2, false);
  m.cli();
  m.pic().raise(4);
  m.pic().raise(2);
  m.sti();
  EXPECT_EQ(log, (std::vector<std::string>{"irq2 in", "irq2 out", "irq4 in", "irq4 out"}));
}

TEST_F(InterruptTest, NestedInterruptOnlyForHigherPriority) {
  // IRQ 3's handler enables interrupts: IRQ 1 (higher) nests, IRQ 5 (lower) waits.
  hookIrq(1, false);
  hookIrq(5, false);
  hookIrq(3, true, [this] {
    m.pic().raise(5);
    m.pic().raise(1);
    m.deliverInterrupts();
  });
  m.pic().raise(3);
  m.deliverInterrupts();
  EXPECT_EQ(log, (std::vector<std::string>{"irq3 in", "irq1 in", "irq1 out", "irq3 out", "irq5 in",
                                           "irq5 out"}));
}

TEST_F(InterruptTest, HandlerChainsToSavedVector) {
  Far previous = m.romRoutine([this](Regs& r) {
    log.push_back("previous");
    r.bx = 0xBEEF;
  });
  m.setVector(0x63, previous);
  const Far saved = m.vector(0x63);
  m.setVector(0x63, m.romRoutine([this, saved](Regs& r) {
    log.push_back("hook");
    m.callInterrupt(saved, r);
    r.cx = r.bx;
  }));
  Regs r;
  m.int86(0x63, r);
  EXPECT_EQ(log, (std::vector<std::string>{"hook", "previous"}));
  EXPECT_EQ(r.cx, 0xBEEF);
}

}  // namespace
}  // namespace pc
