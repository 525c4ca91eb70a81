// Ticks skipped while a program waits for input, and caught up: the timer chains
// decide whether a tick may pass unseen, and what it would have done is done on
// waking, exactly as the ticks one by one would have done it.
#include "pc/tick_catch_up.h"

#include <gtest/gtest.h>

#include "pc/bios/timer_tick.h"
#include "pc/machine_fault.h"
#include "support/test_pc.h"

namespace pc {
namespace {

using support::TestPc;

constexpr Far TICK_COUNT_AT{BDA_SEGMENT, bda::TICK_COUNT};

// A program that waits for a key in int 16h (an input halt) and keeps reading.
void BootKeyReader(TestPc& t, std::vector<uint64_t>* keyTicks = nullptr) {
  t.boot([&t, keyTicks] {
    for (;;) {
      Regs r;
      r.setAh(0x00);
      t.m.int86(0x16, r);
      if (keyTicks) keyTicks->push_back(t.m.ticks());
    }
  });
}

// A program that lets every tick come (a delay loop).
void BootDelayLoop(TestPc& t) {
  t.boot([&t] {
    for (;;) t.m.halt(HaltReason::TIME);
  });
}

// A 1Ch routine that declares its rule and counts what it is told: ticks it ran
// for and ticks it was handed afterwards.
struct DeclaredCounter {
  explicit DeclaredCounter(TestPc& t) {
    previous = t.m.vector(0x1C);
    const Far at = t.m.romRoutine([this, &t](Regs& r) {
      ++ran;
      t.m.callInterrupt(previous, r);
    });
    t.m.declareTickCatchUp(at, {.ticksUntilDue = [this] { return due; },
                                .catchUp = [this](uint64_t n) { caughtUp += n; },
                                .passesTo = [this] { return previous; }});
    t.m.setVector(0x1C, at);
  }
  uint64_t total() const { return ran + caughtUp; }
  Far previous;
  uint64_t due = TICKS_NEVER_DUE;
  uint64_t ran = 0;
  uint64_t caughtUp = 0;
};

TEST(TickCatchUp, LongIdleEndsWithEveryTickCountedWithoutRunningThem) {
  TestPc t;
  DeclaredCounter counter(t);
  BootKeyReader(t);
  constexpr uint64_t IDLE = 200000;  // about three hours
  t.runTicks(IDLE);
  EXPECT_EQ(t.m.ticks(), IDLE);
  EXPECT_EQ(t.peek32(TICK_COUNT_AT), IDLE);
  EXPECT_EQ(counter.total(), IDLE);
  EXPECT_LE(counter.ran, 2u);  // slept through, the last tick of the run delivered
  EXPECT_EQ(t.m.ticksSkippable(), TICKS_NEVER_DUE);
}

TEST(TickCatchUp, MidnightAndTheCountComeOutAsTickByTick) {
  struct Case {
    uint32_t start;
    uint64_t ticks;
  };
  const Case cases[] = {
      {TICKS_PER_DAY - 10, 5},    // before midnight: no flag
      {TICKS_PER_DAY - 10, 100},  // across midnight
      {TICKS_PER_DAY - 1, 1},     // the roll-over tick itself
      {TICKS_PER_DAY + 5, 3},     // a count past the day rolls at the next tick
  };
  for (const Case& c : cases) {
    TestPc skipped, ticked;
    for (TestPc* t : {&skipped, &ticked}) {
      t->bda().setDword(bda::TICK_COUNT, c.start);
      t->bda().setByte(bda::MIDNIGHT, 0);
    }
    BootKeyReader(skipped);
    BootDelayLoop(ticked);
    skipped.runTicks(c.ticks);
    ticked.runTicks(c.ticks);
    EXPECT_EQ(skipped.peek32(TICK_COUNT_AT), ticked.peek32(TICK_COUNT_AT)) << c.start;
    EXPECT_EQ(skipped.bda().byte(bda::MIDNIGHT), ticked.bda().byte(bda::MIDNIGHT)) << c.start;
  }
  // Two midnights slept through: the flag is set, not counted.
  TestPc t;
  t.bda().setDword(bda::TICK_COUNT, 5);
  BootKeyReader(t);
  t.runTicks(2 * uint64_t{TICKS_PER_DAY});
  EXPECT_EQ(t.peek32(TICK_COUNT_AT), 5u);
  EXPECT_EQ(t.bda().byte(bda::MIDNIGHT), 1);
}

TEST(TickCatchUp, RoutineWithoutARuleSeesEveryTick) {
  // On 1Ch alone, in front of the BIOS on 08h, and behind a routine that declares
  // its rule (the walk follows where each routine passes the tick).
  // A hook on DOS's idle interrupt keeps the ticks too: it is called while DOS waits.
  enum class Where { CHAIN_1C, IN_FRONT_OF_08, BEHIND_A_RULE, IDLE_28 };
  for (const Where where :
       {Where::CHAIN_1C, Where::IN_FRONT_OF_08, Where::BEHIND_A_RULE, Where::IDLE_28}) {
    TestPc t;
    int seen = 0;
    const uint8_t vector = where == Where::IN_FRONT_OF_08 ? 0x08
                           : where == Where::IDLE_28      ? 0x28
                                                          : 0x1C;
    const Far previous = t.m.vector(vector);
    t.m.setVector(vector, t.m.romRoutine([&](Regs& r) {
      ++seen;
      t.m.callInterrupt(previous, r);
    }));
    std::optional<DeclaredCounter> inFront;
    if (where == Where::BEHIND_A_RULE) inFront.emplace(t);
    BootKeyReader(t);
    t.runTicks(50);
    // (This reader waits in the BIOS, which never issues int 28h.)
    if (where != Where::IDLE_28) {
      EXPECT_EQ(seen, 50) << int(where);
    }
    EXPECT_EQ(t.peek32(TICK_COUNT_AT), 50u) << int(where);
    EXPECT_EQ(t.m.ticksSkippable(), 0u) << int(where);
  }
}

TEST(TickCatchUp, ADueRoutineGetsItsTickAndTheRestAreCaughtUp) {
  TestPc t;
  DeclaredCounter counter(t);
  counter.due = 7;  // must run at the seventh tick from now
  BootKeyReader(t);
  t.runUntilIdle();
  EXPECT_EQ(t.m.ticksSkippable(), 6u);
  t.runTicks(7);
  EXPECT_EQ(counter.caughtUp, 6u);
  EXPECT_EQ(counter.ran, 1u);
  EXPECT_EQ(t.peek32(TICK_COUNT_AT), 7u);
}

TEST(TickCatchUp, NoSkippingWhileTheTickCouldNotBeDelivered) {
  {
    // A program that waits for input with its interrupts off.
    TestPc t;
    t.boot([&t] {
      t.m.cli();
      for (;;) t.m.halt(HaltReason::INPUT);
    });
    t.runUntilIdle();
    EXPECT_EQ(t.m.ticksSkippable(), 0u);
  }
  TestPc t;
  BootKeyReader(t);
  t.runUntilIdle();
  ASSERT_EQ(t.m.ticksSkippable(), TICKS_NEVER_DUE);
  t.m.ports().out(PIC_DATA_PORT, 0x01);  // IRQ 0 masked
  EXPECT_EQ(t.m.ticksSkippable(), 0u);
  t.m.ports().out(PIC_DATA_PORT, 0x00);
  t.m.keyboard().queue(0x1E);  // a key the program has not taken yet
  EXPECT_EQ(t.m.ticksSkippable(), 0u);
}

TEST(TickCatchUp, ARuleGoesWithItsRoutinesBytes) {
  TestPc t;
  DeclaredCounter counter(t);
  BootKeyReader(t);
  t.runUntilIdle();
  ASSERT_EQ(t.m.ticksSkippable(), TICKS_NEVER_DUE);
  // Whatever overwrites the routine's memory leaves code without a rule there.
  const Far at = t.m.vector(0x1C);
  t.m.memory().write8(at, 0x90);
  t.m.memory().write8(Far{at.seg, uint16_t(at.off + 1)}, OPCODE_IRET);
  EXPECT_EQ(t.m.ticksSkippable(), 0u);
  EXPECT_THROW(t.m.declareTickCatchUp(Far{0x2000, 0}, {}), MachineFault);
}

// The chains are kept between waits, and followed again whatever changed in them:
// after each change a routine without a rule is in them, and after it is undone
// there is none again.
TEST(TickCatchUp, TheChainsKeptBetweenWaitsFollowEveryChange) {
  struct Rig {
    TestPc t;
    DeclaredCounter counter{t};
    Far ruleLess;
  };
  const struct {
    const char* what;
    void (*change)(Rig&);
    void (*undo)(Rig&);  // null: nothing to undo
  } cases[] = {
      {"a routine hooked on 1Ch", [](Rig& r) { r.t.m.setVector(0x1C, r.ruleLess); },
       [](Rig& r) { r.t.m.setVector(0x1C, r.counter.previous); }},
      {"a routine hooked on the idle interrupt", [](Rig& r) { r.t.m.setVector(0x28, r.ruleLess); },
       [](Rig& r) { r.t.m.setVector(0x28, r.counter.previous); }},
      {"a routine passing the tick elsewhere, its vector untouched",
       [](Rig& r) { std::swap(r.counter.previous, r.ruleLess); },
       [](Rig& r) { std::swap(r.counter.previous, r.ruleLess); }},
      {"the routine released, its bytes left",
       [](Rig& r) { r.t.m.releaseRomRoutine(r.t.m.vector(0x1C)); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    // Passes the tick to the bare IRET that the counter passes it to.
    const Far iret = r.counter.previous;
    r.ruleLess = r.t.m.romRoutine([&r, iret](Regs& regs) { r.t.m.callInterrupt(iret, regs); });
    r.t.m.setVector(0x28, iret);
    BootKeyReader(r.t);
    r.t.runUntilIdle();
    ASSERT_EQ(r.t.m.ticksSkippable(), TICKS_NEVER_DUE);
    c.change(r);
    EXPECT_EQ(r.t.m.ticksSkippable(), 0u);
    if (!c.undo) continue;
    c.undo(r);
    EXPECT_EQ(r.t.m.ticksSkippable(), TICKS_NEVER_DUE);
  }
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

// A program that polls the keyboard (int 16h function 01h) in a loop and, when
// `draws` is set, writes the tick count into the text page whenever it changed:
// `seen` collects the counts it drew, `looks` how often it ran between waits.
struct TickPoller {
  TickPoller(TestPc& t, bool draws) {
    t.boot([this, &t, draws] {
      uint32_t last = t.m.memory().read32(TICK_COUNT_AT);
      for (;;) {
        Regs r;
        r.setAh(0x01);
        t.m.int86(0x16, r);
        ++looks;
        const uint32_t now = t.m.memory().read32(TICK_COUNT_AT);
        if (now == last) continue;
        last = now;
        if (!draws) continue;
        seen.push_back(now);
        t.m.memory().write16(Far{COLOUR_TEXT_SEGMENT, 0}, uint16_t(0x0700 | ('0' + now % 10)));
      }
    });
  }
  std::vector<uint32_t> seen;
  uint64_t looks = 0;
};

// A poll loop that draws on ticks is not idle: every tick reaches it, one by one,
// as it would on a PC. One that changed nothing sleeps through the ticks until
// input comes.
TEST(TickCatchUp, PollLoopThatDrawsGetsEveryTickOneThatChangedNothingSleeps) {
  TestPc drawing;
  TickPoller clock(drawing, true);
  drawing.runTicks(2);
  const uint32_t first = drawing.m.memory().read32(TICK_COUNT_AT);
  drawing.runTicks(30);
  ASSERT_GE(clock.seen.size(), 30u);
  for (size_t i = 1; i < clock.seen.size(); ++i)
    EXPECT_EQ(clock.seen[i], clock.seen[i - 1] + 1) << "tick " << i << " came alone";
  EXPECT_EQ(clock.seen.back(), first + 30);

  TestPc idle;
  TickPoller quiet(idle, false);
  idle.runTicks(2);
  const uint64_t looks = quiet.looks;
  idle.runTicks(1000);
  EXPECT_LE(quiet.looks - looks, 4u) << "woken for ticks nobody needed";
  EXPECT_EQ(idle.m.memory().read32(TICK_COUNT_AT), 1002u) << "and they were counted";
}

}  // namespace
}  // namespace pc
