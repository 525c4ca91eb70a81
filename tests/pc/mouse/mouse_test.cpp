// The mouse driver: detection, positions, the pointer in text memory, show
// and hide counting, host events applied one at a time, user handlers and
// the saved state.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/mouse.h"
#include "support/test_pc.h"

namespace pc {
namespace {

constexpr uint32_t COLOUR = 0xB8000;
constexpr uint32_t MONO = 0xB0000;
constexpr uint16_t CELL = 0x1E41;     // 'A', yellow on blue, bright
constexpr uint16_t POINTER = 0x6141;  // 'A', blue on brown: colours swapped, intensity gone

MachineConfig config(Adapter adapter = Adapter::VGA, bool mouse = true) {
  MachineConfig c;
  c.adapter = adapter;
  c.mouse = mouse;
  return c;
}

class MouseTest : public ::testing::Test {
 protected:
  explicit MouseTest(const MachineConfig& c = config()) : m(c) {}
  Machine m;
  uint32_t video = COLOUR;

  void SetUp() override { textScreen(3); }
  void textScreen(uint8_t mode) {
    m.memory().write8(0x449, mode);
    m.memory().write16(0x44A, 80);
    for (uint32_t cell = 0; cell < 80 * 25; ++cell) m.memory().write16(video + cell * 2, 0x0720);
  }
  Regs call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
    Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    r.es = es;
    m.int86(0x33, r);
    return r;
  }
  uint32_t cell(unsigned col, unsigned row) { return video + (row * 80 + col) * 2; }
  uint16_t screen(unsigned col, unsigned row) { return m.memory().read16(cell(col, row)); }
  // Applies every host event that can be applied now.
  void pump() {
    for (int i = 0; i < 8; ++i) m.deliverInterrupts();
  }
};

TEST(MouseDetection, MachineWithoutMouseKeepsTheBareIret) {
  Machine m{config(Adapter::VGA, false)};
  EXPECT_FALSE(m.mouse().present());
  EXPECT_EQ(m.memory().read8(m.vector(0x33)), OPCODE_IRET);
  m.mouse().hostEvent(1, 1, MOUSE_LEFT);
  EXPECT_EQ(m.mouse().queued(), 0u);
  Regs r;
  m.int86(0x33, r);
  EXPECT_EQ(r.ax, 0);  // "reset" through the IRET: no driver answered
}

TEST_F(MouseTest, ResetAnswersPresentWithTwoButtonsAndHidesThePointer) {
  call(1);
  ASSERT_TRUE(m.mouse().pointerDrawn());
  const Regs r = call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(m.mouse().cursorFlag(), -1);
  EXPECT_FALSE(m.mouse().pointerDrawn());
  EXPECT_NE(m.memory().read8(m.vector(0x33)), OPCODE_IRET);
}

TEST_F(MouseTest, PositionIsTheCellTimesEightClampedToTheScreen) {
  struct Case {
    uint16_t col, row, x, y;
  };
  for (const Case c :
       {Case{0, 0, 0, 0}, Case{3, 7, 24, 56}, Case{79, 24, 632, 192}, Case{200, 100, 639, 199}}) {
    m.mouse().hostEvent(c.col, c.row, 0);
    pump();
    const Regs r = call(3);
    EXPECT_EQ(r.cx, c.x) << c.col;
    EXPECT_EQ(r.dx, c.y) << c.row;
    EXPECT_EQ(r.bx, 0);
  }
}

TEST_F(MouseTest, ShowAndHideCount) {
  m.memory().write16(cell(10, 5), CELL);
  m.mouse().hostEvent(10, 5, 0);
  pump();
  call(1);
  call(1);  // a show beyond 0 does not count
  EXPECT_EQ(m.mouse().cursorFlag(), 0);
  EXPECT_EQ(screen(10, 5), POINTER);
  call(2);
  EXPECT_EQ(screen(10, 5), CELL);
  call(2);
  call(1);
  EXPECT_EQ(m.mouse().cursorFlag(), -1);
  EXPECT_EQ(screen(10, 5), CELL);
  call(1);
  EXPECT_EQ(screen(10, 5), POINTER);
}

TEST_F(MouseTest, PointerFollowsMovesAndLeavesWhatTheProgramWrote) {
  m.memory().write16(cell(10, 5), CELL);
  m.memory().write16(cell(11, 5), CELL);
  m.mouse().hostEvent(10, 5, 0);
  pump();
  call(1);
  m.mouse().hostEvent(11, 5, 0);
  pump();
  EXPECT_EQ(screen(10, 5), CELL);
  EXPECT_EQ(screen(11, 5), POINTER);
  m.memory().write16(cell(11, 5), 0x0742);  // written over the pointer
  call(2);
  EXPECT_EQ(screen(11, 5), 0x0742);
}

// The next update of a pointer whose cell a program wrote over paints it over what
// was written, and taking it away leaves that.
TEST_F(MouseTest, PointerWrittenOverIsPaintedOverTheNewCell) {
  m.memory().write16(cell(11, 5), CELL);
  m.mouse().hostEvent(11, 5, 0);
  pump();
  call(1);
  m.memory().write16(cell(11, 5), 0x0742);
  m.mouse().hostEvent(11, 5, MOUSE_LEFT);  // a press where it stands
  pump();
  EXPECT_EQ(screen(11, 5), TextPointer::image(0x0742));
  call(2);
  EXPECT_EQ(screen(11, 5), 0x0742);
}

// A host that shows its own pointer: every function works, no cell is painted.
class UnpaintedMouseTest : public MouseTest {
 protected:
  UnpaintedMouseTest() : MouseTest(Unpainted()) {}
  static MachineConfig Unpainted() {
    MachineConfig c = config();
    c.mousePointerPainted = false;
    return c;
  }
};

TEST_F(UnpaintedMouseTest, EveryFunctionWorksButNoCellIsPainted) {
  for (uint32_t at = 0; at < 80 * 25; ++at) m.memory().write16(cell(at % 80, at / 80), CELL);
  std::vector<uint8_t> before(80 * 25 * 2);
  m.memory().readBlock(video, before);
  call(1);
  EXPECT_EQ(m.mouse().cursorFlag(), 0);
  m.mouse().hostEvent(12, 7, MOUSE_LEFT);
  pump();
  const Regs at = call(3);
  EXPECT_EQ(at.bx, MOUSE_LEFT);
  EXPECT_EQ(at.cx, 96);
  EXPECT_EQ(at.dx, 56);
  call(4, 320, 100);
  call(0x16, 0, 0x0100, 0x2000);
  call(0x17, 0, 0x0100, 0x2000);
  EXPECT_FALSE(m.mouse().pointerDrawn());
  std::vector<uint8_t> after(80 * 25 * 2);
  m.memory().readBlock(video, after);
  EXPECT_EQ(after, before);
  call(2);
  EXPECT_EQ(m.mouse().cursorFlag(), -1);
}

TEST(MousePointer, MonochromeAdapterDrawsAtB000) {
  Machine m{config(Adapter::MDA)};
  m.memory().write8(0x449, 7);
  m.memory().write16(MONO, 0x0741);
  Regs r;
  r.ax = 4;  // to 0, 0
  m.int86(0x33, r);
  r.ax = 1;
  m.int86(0x33, r);
  EXPECT_EQ(m.memory().read16(MONO), 0x7041);
}

TEST_F(MouseTest, GraphicsModeDrawsNoPointer) {
  m.memory().write8(0x449, 0x12);
  const uint16_t before = screen(40, 12);
  call(1);
  EXPECT_FALSE(m.mouse().pointerDrawn());
  EXPECT_EQ(screen(40, 12), before);
}

TEST_F(MouseTest, PressAndReleaseQueuedTogetherAreBothSeenByPolls) {
  for (const uint8_t button : {MOUSE_LEFT, MOUSE_RIGHT}) {
    m.mouse().hostEvent(5, 6, button);
    m.mouse().hostEvent(5, 6, 0);
    pump();
    EXPECT_EQ(m.mouse().queued(), 1u);  // the release waits for the poll
    EXPECT_EQ(call(3).bx, button);
    pump();
    EXPECT_EQ(call(3).bx, 0);
    EXPECT_EQ(m.mouse().queued(), 0u);
  }
}

TEST_F(MouseTest, TwoClicksQueuedTogetherAreTwoClicksToAPollingProgram) {
  // Clear pressed twice in quick succession: the second press waits until the
  // program has seen the button up after the first.
  for (int i = 0; i < 2; ++i) {
    m.mouse().hostEvent(5, 6, MOUSE_LEFT);
    m.mouse().hostEvent(5, 6, 0);
  }
  std::vector<uint16_t> seen;
  for (int poll = 0; poll < 6; ++poll) {
    pump();  // a program makes several other calls (delivery points) between polls
    pump();
    seen.push_back(call(3).bx);
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{MOUSE_LEFT, 0, MOUSE_LEFT, 0, 0, 0}));
  EXPECT_EQ(m.mouse().queued(), 0u);
}

TEST_F(MouseTest, MovesWhileAButtonIsUnseenStillArrive) {
  m.mouse().hostEvent(1, 1, MOUSE_LEFT);
  m.mouse().hostEvent(2, 1, MOUSE_LEFT);
  m.mouse().hostEvent(3, 1, 0);
  pump();
  const Regs r = call(3);
  EXPECT_EQ(r.bx, MOUSE_LEFT);
  EXPECT_EQ(r.cx, 16);
  pump();
  EXPECT_EQ(call(3).cx, 24);
}

TEST_F(MouseTest, UnpolledClickNeitherGrowsTheQueueNorOutlivesAReset) {
  m.mouse().hostEvent(1, 1, MOUSE_LEFT);
  m.mouse().hostEvent(1, 1, 0);
  for (uint16_t col = 2; col < 60; ++col) m.mouse().hostEvent(col, 3, 0);
  pump();
  EXPECT_EQ(m.mouse().queued(), 2u);  // the release, then one move to the last position
  EXPECT_EQ(m.mouse().buttons(), MOUSE_LEFT);
  call(0);  // a program starting afresh does not inherit the old press
  pump();
  const Regs r = call(3);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(r.cx, 59 * 8);
  EXPECT_EQ(r.dx, 24);
}

TEST_F(MouseTest, ButtonChangesAreNeverMergedAway) {
  m.mouse().hostEvent(1, 1, 0);
  m.mouse().hostEvent(2, 1, MOUSE_RIGHT);  // pressed at 2, moved to 3 before delivery
  m.mouse().hostEvent(3, 1, MOUSE_RIGHT);
  EXPECT_EQ(m.mouse().queued(), 3u);
  m.deliverInterrupts();
  m.deliverInterrupts();
  EXPECT_EQ(m.mouse().x(), 16);  // the press where it happened
  EXPECT_EQ(m.mouse().buttons(), MOUSE_RIGHT);
  EXPECT_EQ(call(3).cx, 24);
}

TEST_F(MouseTest, ProgramWaitingForAClickSeesPressAndRelease) {
  uint16_t clickX = 0;
  bool released = false;
  auto poll = [&] {
    Regs r;
    r.ax = 3;
    m.int86(0x33, r);
    return r;
  };
  Task& program = m.tasks().createTask("program", [&] {
    Regs r;
    while ((r = poll()).bx == 0) m.halt(HaltReason::INPUT);
    clickX = r.cx;
    while (poll().bx != 0) m.halt(HaltReason::INPUT);
    released = true;
  });
  m.setResumeTask(&program);
  EXPECT_EQ(m.runUntilIdle().stop, RunStop::IDLE);  // nothing queued: the wait hands back
  m.mouse().hostEvent(7, 2, MOUSE_LEFT);
  m.mouse().hostEvent(7, 2, 0);
  EXPECT_EQ(m.runUntilIdle().stop, RunStop::EXITED);
  EXPECT_EQ(clickX, 56);
  EXPECT_TRUE(released);
}

class MouseHandlerTest : public MouseTest {
 protected:
  std::vector<Regs> calls;
  Far routine = m.romRoutine([this](Regs& r) { calls.push_back(r); }, NativeReturn::RETF);

  MouseHandler swap(MouseHandler to) {
    const Regs r = call(0x14, to.mask, to.routine.off, to.routine.seg);
    return MouseHandler{Far{r.es, r.dx}, r.cx};
  }
};

TEST_F(MouseHandlerTest, EventsMatchingTheMaskReachTheHandler) {
  EXPECT_EQ(swap({routine, MOUSE_LEFT_PRESSED | MOUSE_LEFT_RELEASED}), MouseHandler{});
  m.mouse().hostEvent(4, 2, 0);           // a move: not in the mask
  m.mouse().hostEvent(4, 2, MOUSE_LEFT);  // press
  m.mouse().hostEvent(4, 2, 0);           // release: the handler saw the press
  pump();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].ax, MOUSE_LEFT_PRESSED);
  EXPECT_EQ(calls[0].bx, MOUSE_LEFT);
  EXPECT_EQ(calls[0].cx, 32);
  EXPECT_EQ(calls[0].dx, 16);
  EXPECT_EQ(calls[1].ax, MOUSE_LEFT_RELEASED);
  EXPECT_EQ(calls[1].bx, 0);

  calls.clear();
  swap({routine, MOUSE_MOVED | MOUSE_RIGHT_PRESSED});
  m.mouse().hostEvent(6, 3, MOUSE_RIGHT);  // moved and pressed at once
  pump();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ax, MOUSE_MOVED | MOUSE_RIGHT_PRESSED);
  EXPECT_EQ(calls[0].bx, MOUSE_RIGHT);
}

TEST_F(MouseHandlerTest, SwapReturnsTheOldHandlerAndResetSilencesIt) {
  const MouseHandler first{routine, 0x1F};
  swap(first);
  const MouseHandler dummy{Far{0x1234, 0x0010}, 0x1F};
  EXPECT_EQ(swap(dummy), first);
  EXPECT_EQ(swap(first), dummy);
  call(0);
  EXPECT_EQ(m.mouse().handler().mask, 0);
  m.mouse().hostEvent(9, 9, MOUSE_LEFT);
  pump();
  EXPECT_TRUE(calls.empty());
}

TEST_F(MouseHandlerTest, StateRoundTripsThroughTheBuffer) {
  const Regs size = call(0x15);
  ASSERT_GT(size.bx, 0);
  ASSERT_LE(size.bx, 1000);
  constexpr Far BUFFER{0x2000, 0x0100};
  m.memory().write16(cell(4, 4), CELL);
  m.mouse().hostEvent(4, 4, 0);
  pump();
  swap({routine, 0x1F});
  call(1);
  ASSERT_EQ(screen(4, 4), POINTER);
  call(0x16, 0, BUFFER.off, BUFFER.seg);
  // What a pop-up does in between: the screen with the pointer is kept, the
  // driver is reset and used, the screen is put back.
  std::vector<uint8_t> kept(80 * 25 * 2);
  m.memory().readBlock(video, kept);
  swap({Far{0x1234, 0x0010}, 0x1F});
  call(0);
  EXPECT_EQ(screen(4, 4), CELL);
  m.memory().fill(video, 80 * 25 * 2, 0x07);
  call(1);
  call(4, 320, 100);
  call(2);
  m.memory().writeBlock(video, kept);

  call(0x17, 0, BUFFER.off, BUFFER.seg);
  EXPECT_EQ(m.mouse().handler(), (MouseHandler{routine, 0x1F}));
  EXPECT_EQ(m.mouse().cursorFlag(), 0);
  const Regs at = call(3);
  EXPECT_EQ(at.cx, 32);
  EXPECT_EQ(at.dx, 32);
  EXPECT_EQ(screen(4, 4), POINTER);
  call(2);
  EXPECT_EQ(screen(4, 4), CELL);  // the cell under the pointer, not the pointer itself
}

TEST_F(MouseHandlerTest, RestoreOverAChangedScreenDrawsThePointerAfresh) {
  constexpr Far BUFFER{0x2000, 0x0100};
  call(4, 80, 80);
  call(1);
  call(0x16, 0, BUFFER.off, BUFFER.seg);
  call(2);
  m.memory().write16(cell(10, 10), CELL);  // the screen changed meanwhile
  call(0x17, 0, BUFFER.off, BUFFER.seg);
  EXPECT_EQ(screen(10, 10), POINTER);
  call(2);
  EXPECT_EQ(screen(10, 10), CELL);
}

TEST_F(MouseHandlerTest, BufferNotWrittenByTheDriverIsIgnored) {
  swap({routine, 0x1F});
  constexpr Far BUFFER{0x2000, 0x0100};
  m.memory().fill(BUFFER.linear(), MOUSE_STATE_BYTES, 0xA5);
  call(0x17, 0, BUFFER.off, BUFFER.seg);
  EXPECT_EQ(m.mouse().handler(), (MouseHandler{routine, 0x1F}));
  EXPECT_EQ(m.mouse().cursorFlag(), -1);
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

TEST(MouseInPollLoop, ClickTypedInOneBurstIsSeenDownThenUpWithoutATick) {
  // A program that polls the keyboard and the mouse in turn, as the calculator
  // does, and waits for a click: the release was held until the press was seen,
  // so applying it is news, and the keyboard poll after it must not sleep before
  // the program looks at the mouse again.
  support::TestPc t(config());
  std::vector<uint16_t> buttons;
  t.boot([&] {
    while (buttons.size() < 2 || buttons.back() != 0) {
      Regs key;
      key.setAh(0x01);
      t.m.int86(0x16, key);
      Regs mouse;
      mouse.ax = 3;
      t.m.int86(0x33, mouse);
      if (buttons.empty() ? mouse.bx != 0 : mouse.bx != buttons.back()) buttons.push_back(mouse.bx);
    }
  });
  t.runUntilIdle();
  t.m.mouse().hostEvent(4, 2, MOUSE_LEFT);
  t.m.mouse().hostEvent(4, 2, 0);
  const uint64_t before = t.m.ticks();
  t.runUntilIdle();
  EXPECT_EQ(buttons, (std::vector<uint16_t>{MOUSE_LEFT, 0}));
  EXPECT_EQ(t.m.ticks(), before);
}

}  // namespace
}  // namespace pc
