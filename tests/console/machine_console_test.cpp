#include "console/machine_console.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/pseudo_terminal.h"
#include "pc/code_page_437.h"
#include "support/test_pc.h"

namespace console {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t MS = 1'000'000;
// Long enough for bytes written on the master side to reach the session.
constexpr uint64_t ARRIVAL_NS = 2'000 * MS;

// The bridge between a pseudo-terminal and a machine in virtual time: the test
// calls wait() where the real-time machine would, then lets the machine run.
struct Bridge {
  explicit Bridge(SessionOptions options = {.probeKitty = false, .handleSignals = false},
                  std::string_view typedAhead = {}) {
    if (!typedAhead.empty()) pty.type(typedAhead);
    session = std::make_unique<TerminalSession>(pty.slaveForSession(), options);
    console = std::make_unique<MachineConsole>(pc.m, *session, ColorMode::ANSI16);
  }
  ~Bridge() {
    console.reset();
    session.reset();
  }

  void wait(uint64_t ns) {
    console->wait(ns);
    pty.output();  // the frames drawn, so that the terminal never fills up
  }

  PseudoTerminal pty;
  support::TestPc pc;
  std::unique_ptr<TerminalSession> session;
  std::unique_ptr<MachineConsole> console;
};

// A program that reads `count` characters with int 16h and pauses three ticks
// after each one, as the calculator does around a beep; it notes the fullest the
// BIOS buffer ever was.
struct SlowReader {
  SlowReader(support::TestPc& pc, size_t count) {
    pc.boot([this, &pc, count] {
      while (text.size() < count) {
        fullest = std::max(fullest, pc.bufferedKeys().size());
        pc::Regs r;
        r.ax = 0x0000;
        pc.m.int86(0x16, r);
        text += char(r.al());
        for (int tick = 0; tick < 3; ++tick) pc.m.halt(pc::HaltReason::TIME);
      }
    });
  }
  std::string text;
  size_t fullest = 0;
};

std::string Repeat(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(MachineConsole, TypedBurstsReachTheProgramWholeAndInOrder) {
  const std::string cases[] = {
      Repeat("1234567890", 20),  // a paste of 200 characters in one chunk
      "99999999",                // repeated keys are not the keyboard's own repeat
      "(((",
      "1+2*(3-4)/5=",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Bridge bridge;
    SlowReader reader(bridge.pc, text.size());
    bridge.pty.type(text);
    for (int round = 0; round < 50 && reader.text.size() < text.size(); ++round) {
      bridge.wait(ARRIVAL_NS / 50);
      bridge.pc.runUntilIdle();
    }
    EXPECT_EQ(reader.text, text);
    EXPECT_LE(reader.fullest, 1u);  // keys wait on the host side, never in the BIOS buffer
  }
}

TEST(MachineConsole, LoneEscWaitsForTheEscapeWaitEvenWhenATickComesFirst) {
  Bridge bridge;
  bridge.console->setEscapeWait(60s);
  bridge.pty.type("\x1b");
  bridge.wait(ARRIVAL_NS);
  bridge.wait(1 * MS);  // the machine's next tick is due: the ESC is not decided yet
  EXPECT_FALSE(bridge.pc.m.keyboard().hasPending());
  bridge.pty.type("[A");
  bridge.wait(ARRIVAL_NS);
  EXPECT_EQ(bridge.pc.m.keyboard().pendingCount(), 4u);  // E0 48 E0 C8: one Up arrow
  pc::Regs regs;
  regs.ax = 0x1000;
  EXPECT_EQ(bridge.pc.callInTask(0x16, regs).ax, 0x48E0);
}

TEST(MachineConsole, LoneEscIsTheEscKeyOnceTheEscapeWaitIsOver) {
  Bridge bridge;
  bridge.console->setEscapeWait(0ms);
  bridge.pty.type("\x1b");
  bridge.wait(ARRIVAL_NS);
  bridge.wait(1 * MS);
  pc::Regs regs;
  regs.ax = 0x0000;
  EXPECT_EQ(bridge.pc.callInTask(0x16, regs).ax, 0x011B);
}

// With the kitty keyboard protocol the terminal sends the Esc key as a report of its
// own, so Esc takes effect in the wait it arrives in, however long the escape wait; an
// ESC byte alone can then only start a report, and waits for the rest of it.
TEST(MachineConsole, EscUnderTheKittyProtocolNeedsNoEscapeWait) {
  const struct {
    const char* what;
    std::vector<std::string_view> chunks;  // each read in a wait of its own
  } cases[] = {
      {"the Esc key's report", {"\x1b[27u\x1b[27;1:3u"}},
      {"a report split after its ESC", {"\x1b", "[27u\x1b[27;1:3u"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bridge bridge({.handleSignals = false}, "\x1b[?1u\x1b[?62;22c");
    bridge.console->settleKeyboard(10s);
    ASSERT_TRUE(bridge.session->kittyActive());
    bridge.pty.type("\x1b[?62;22c");  // the terminal has taken the protocol up
    bridge.wait(ARRIVAL_NS);
    bridge.console->setEscapeWait(60s);
    for (const std::string_view chunk : c.chunks) {
      EXPECT_FALSE(bridge.pc.m.keyboard().hasPending()) << "before " << chunk.substr(1);
      bridge.pty.type(chunk);
      bridge.wait(ARRIVAL_NS);
      bridge.wait(1 * MS);  // the machine's next tick is due
    }
    EXPECT_EQ(bridge.pc.m.keyboard().pendingCount(), 2u);  // 01 81: Esc made and broken
    pc::Regs regs;
    regs.ax = 0x0000;
    EXPECT_EQ(bridge.pc.callInTask(0x16, regs).ax, 0x011B);
  }
}

// The first frame does not wait for the terminal's answer to the kitty query. A
// terminal that never answers keeps legacy keys; a late answer turns the protocol
// on, and the keys typed before, between and after arrive whole and in order.
TEST(MachineConsole, FirstFrameBeforeTheProbeAnswerAndKeysInOrderAroundIt) {
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "late answer" : "never answers");
    Bridge bridge({.handleSignals = false});
    SlowReader reader(bridge.pc, 4);
    bridge.console->wait(1 * MS);
    const std::string start = bridge.pty.output();
    EXPECT_NE(start.find("\x1b[?u\x1b[c"), std::string::npos);
    EXPECT_NE(start.find("\x1b[2J"), std::string::npos);  // the frame, at once
    bridge.pty.type(answers ? "12\x1b[?1u\x1b[?62;22c" : "12");
    bridge.console->wait(ARRIVAL_NS);
    EXPECT_EQ(bridge.session->kittyActive(), answers);
    const std::string push = bridge.pty.output();
    EXPECT_EQ(push.find("\x1b[>26u\x1b[c") != std::string::npos, answers);
    // The terminal takes the push up after one more legacy key.
    bridge.pty.type(answers ? "3\x1b[?62;22c\x1b[52u\x1b[52;1:3u" : "34");
    for (int round = 0; round < 50 && reader.text.size() < 4; ++round) {
      bridge.wait(ARRIVAL_NS / 50);
      bridge.pc.runUntilIdle();
    }
    EXPECT_EQ(reader.text, "1234");
  }
}

// Before a resident start the console waits a moment for the terminal's answer to
// the probe, so that the machine knows whether its keyboard reports Right Shift (the
// kitty protocol) when it names the hot key; a key typed ahead is kept, and a
// terminal that never answers costs no more than the limit.
TEST(MachineConsole, ASettledKeyboardKnowsWhetherRightShiftIsReported) {
  const struct {
    const char* what;
    const char* answer;
    bool reported;
  } cases[] = {
      {"the kitty protocol", "5\x1b[?1u\x1b[?62;22c", true},
      {"legacy keys", "5\x1b[?62;22c", false},
      {"no answer", "5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bridge bridge({.handleSignals = false}, c.answer);
    EXPECT_FALSE(bridge.pc.m.keyboard().rightShiftReported());
    // An answer ends the wait long before a limit of seconds; without one, the limit.
    const bool answers = std::string_view(c.answer).size() > 1;
    const auto limit = answers ? 10s : 50ms;
    const auto start = std::chrono::steady_clock::now();
    bridge.console->settleKeyboard(limit);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(bridge.pc.m.keyboard().rightShiftReported(), c.reported);
    EXPECT_EQ(bridge.session->kittyActive(), c.reported);
    if (answers) {
      EXPECT_LT(took, limit);
    } else {
      EXPECT_GE(took, limit);
    }
    SlowReader reader(bridge.pc, 1);
    bridge.pc.runUntilIdle();
    EXPECT_EQ(reader.text, "5");
  }
}

// While the terminal is too small for the screen nothing acts unseen: keys are
// not pressed (Esc neither), clicks press no button; releases still arrive. Once
// the screen shows again, keys arrive as typed.
TEST(MachineConsole, KeysAndClicksWaitForTheScreenToShow) {
  Bridge bridge({.probeKitty = false});  // with signals: a resize arrives as SIGWINCH
  bridge.pty.resize(20, 70);
  raise(SIGWINCH);
  bridge.console->setEscapeWait(0ms);
  std::vector<MouseEvent> reports;
  bridge.console->setMouseSink([&](const MouseEvent& event) { reports.push_back(event); });
  bridge.wait(1 * MS);
  bridge.pty.type("12+3*\x1b[<0;24;19M");
  bridge.wait(ARRIVAL_NS);
  bridge.pty.type("\x1b");
  bridge.wait(ARRIVAL_NS);
  bridge.wait(1 * MS);
  EXPECT_TRUE(bridge.pc.bufferedKeys().empty());
  EXPECT_EQ(bridge.console->endingSignal(), 0);
  pc::Regs read;
  pc::Regs shift;
  shift.ax = 0x0200;
  EXPECT_EQ(bridge.pc.callInTask(0x16, shift).al(), 0);  // the Shift of + and * is up
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].buttons, MouseButtons{});

  bridge.pty.resize(25, 80);
  raise(SIGWINCH);
  bridge.wait(1 * MS);
  bridge.pty.type("7");
  bridge.wait(ARRIVAL_NS);
  read.ax = 0x0000;
  EXPECT_EQ(bridge.pc.callInTask(0x16, read).ax, 0x0837);
}

// Ctrl+C ends the program as an interrupt would where it is the terminal's key: in a
// calculator that runs once (job control), and in every mode while the screen cannot
// be seen. Elsewhere Ctrl+C and Ctrl+Z are keys of the machine. Ctrl+Z of a program
// that no shell could continue (here: no signal handling) is taken and does nothing.
TEST(MachineConsole, CtrlCAndCtrlZAreTheTerminalsKeysOnlyWhereTheyShouldBe) {
  struct Case {
    const char* what;
    bool jobControl;
    unsigned short rows;
    const char* typed;
    const char* read;  // the characters the program reads
    int ending;
  };
  const Case cases[] = {
      {"at the machine's prompt", false, 25, "\x1a\x03", "\x1a\x03", 0},
      {"Ctrl+Z in a calculator that runs once", true, 25,
       "\x1a"
       "7",
       "7", 0},
      {"Ctrl+C in a calculator that runs once", true, 25, "\x03", "", SIGINT},
      {"at the prompt, too small", false, 20, "\x1a\x03", "", SIGINT},
      {"run once, too small", true, 20, "\x03", "", SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bridge bridge;
    bridge.console.reset();
    bridge.session.reset();
    bridge.pty.resize(c.rows, 80);
    bridge.session = std::make_unique<TerminalSession>(
        bridge.pty.slaveForSession(), SessionOptions{.probeKitty = false, .handleSignals = false});
    bridge.console =
        std::make_unique<MachineConsole>(bridge.pc.m, *bridge.session, ColorMode::ANSI16);
    bridge.console->setJobControl(c.jobControl);
    SlowReader reader(bridge.pc, 2);
    bridge.pc.runUntilIdle();
    bridge.pty.type(c.typed);
    pc::RunResult run{};
    for (int round = 0; round < 20 && run.stop != pc::RunStop::STOPPED &&
                        !(c.ending == 0 && reader.text == c.read);
         ++round) {
      bridge.wait(ARRIVAL_NS / 20);
      run = bridge.pc.runUntilIdle();
    }
    EXPECT_EQ(reader.text, c.read);
    EXPECT_EQ(bridge.console->endingSignal(), c.ending);
    EXPECT_EQ(run.stop == pc::RunStop::STOPPED, c.ending != 0);
    // The Ctrl of a key taken by the console is released in the machine too.
    EXPECT_EQ(bridge.pc.bda().byte(pc::bda::SHIFT_FLAGS) & 0x04, 0);
  }
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(MachineConsole, WaitWithoutATimerEndsWhenAKeyArrives) {
  // An idle machine with no timer due waits on the terminal alone.
  Bridge bridge;
  SlowReader reader(bridge.pc, 1);
  bridge.pc.runUntilIdle();
  bridge.pty.type("7");
  bridge.wait(pc::HostEvents::NO_TIMEOUT);
  bridge.pc.runUntilIdle();
  EXPECT_EQ(reader.text, "7");
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// A program that polls the keyboard (int 16h function 01h) instead of waiting,
// and on every tick draws a new glyph in the top left corner (one of code page
// 437's letters with accents, so that no control sequence contains it). The
// machine never waits on the terminal, yet each drawing is in the terminal one
// tick later.
TEST(MachineConsole, APollingProgramThatDrawsOnTicksIsShownWithinATick) {
  Bridge bridge;
  constexpr pc::Far TICKS{pc::BDA_SEGMENT, pc::bda::TICK_COUNT};
  std::vector<uint8_t> drawn;
  bridge.pc.boot([&] {
    pc::Machine& m = bridge.pc.m;
    uint32_t last = m.memory().read32(TICKS);
    for (;;) {
      pc::Regs r;
      r.setAh(0x01);
      m.int86(0x16, r);
      const uint32_t now = m.memory().read32(TICKS);
      if (now == last) continue;
      last = now;
      drawn.push_back(uint8_t(0x80 + now % 16));
      m.memory().write16(pc::Far{pc::COLOUR_TEXT_SEGMENT, 0}, uint16_t(0x0700 | drawn.back()));
    }
  });
  bridge.pc.runTicks(2);
  bridge.pty.output();
  for (int tick = 0; tick < 20; ++tick) {
    ASSERT_FALSE(drawn.empty());
    const uint8_t glyph = drawn.back();
    bridge.pc.runTicks(1);
    EXPECT_NE(bridge.pty.output().find(pc::Cp437ToUtf8(glyph)), std::string::npos)
        << "tick " << tick;
  }
}

TEST(MachineConsole, ACopyReachesTheTerminalsClipboard) {
  Bridge b;
  b.pty.output();
  b.console->copyToClipboard("1.5E+20");
  EXPECT_EQ(b.pty.output(), "\x1b]52;c;MS41RSsyMA==\a");
}

}  // namespace
}  // namespace console
