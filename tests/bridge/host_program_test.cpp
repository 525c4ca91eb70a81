// Host commands run under the bridge as the machine's program, in real
// pseudo-terminals: their screen in the machine's text page, the machine's
// keys in the command's terminal encoding, their exit status, the size of
// the machine's text mode.
#include "bridge/host_program.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "support/host_wait.h"
#include "support/test_pc.h"

namespace bridge {
namespace {

struct BridgedMachine {
  explicit BridgedMachine(std::vector<std::string> argv, pc::HostLayer* layer = nullptr) {
    HostCommand command;
    command.argv = std::move(argv);
    command.layer = layer;
    pc.m.dos().registerProgram(
        "CMD", [command](pc::Process& process) { return RunHostCommand(process, command); });
    pc.m.dos().boot("CMD");
  }
  // A shell command line under the bridge.
  static BridgedMachine Shell(const std::string& line) {
    return BridgedMachine({"/bin/sh", "-c", line});
  }

  std::string screen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += pc.rowText(row) + "\n";
    return all;
  }
  bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }
  support::HostRun until(const std::string& text) {
    return support::RunUntil(pc, [&] { return shows(text); });
  }
  support::HostRun toEnd() {
    return support::RunUntil(pc, [] { return false; });
  }

  support::TestPc pc;
};

TEST(HostProgram, TextAndColoursReachTheTextPage) {
  auto b = BridgedMachine::Shell(
      "printf 'plain \\033[31mred\\033[0m \\033[1;34mbold\\033[0m \\033[7mrev\\033[0m "
      "\\033[38;5;227mcube\\033[0m \\303\\251\\342\\202\\254\\342\\224\\200\\n'");
  const support::HostRun run = b.toEnd();
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(b.pc.text(1, 1, 5), "plain");
  struct Case {
    int col;
    char ch;
    uint8_t attr;
  };
  for (const Case c : {Case{1, 'p', 0x07}, Case{7, 'r', 0x04}, Case{11, 'b', 0x09},
                       Case{16, 'r', 0x70}, Case{20, 'c', 0x0E}}) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(b.pc.cell(1, c.col).ch, uint8_t(c.ch));
    EXPECT_EQ(b.pc.cell(1, c.col).attr, c.attr);
  }
  // é is in code page 437; the euro sign is not and becomes E; a box line is.
  EXPECT_EQ(b.pc.cell(1, 25).ch, 0x82);
  EXPECT_EQ(b.pc.cell(1, 26).ch, 'E');
  EXPECT_EQ(b.pc.cell(1, 27).ch, 0xC4);
  EXPECT_EQ(b.pc.cursor(), std::make_pair(2, 1));
}

TEST(HostProgram, KeysArriveInOrderInTheCommandsEncoding) {
  using namespace support::scan;
  struct Case {
    const char* modes;     // what the command sets first
    const char* expected;  // the bytes it reads, as od shows them
  };
  for (const Case c : {Case{"", "61 0d 1b 5b 41 1b 4f 50 01 1b 78 20 7f"},
                       Case{"\\033[?1h", "61 0d 1b 4f 41 1b 4f 50 01 1b 78 20 7f"}}) {
    SCOPED_TRACE(c.modes);
    auto b = BridgedMachine::Shell(std::string("stty raw -echo; printf '") + c.modes +
                                   "READY'; dd bs=1 count=13 2>/dev/null | od -An -tx1");
    ASSERT_TRUE(b.until("READY").done) << b.screen();
    b.pc.type("a\r");
    b.pc.tap(UP, true);
    b.pc.tap(F1);
    b.pc.chord(CTRL, 0x1E);  // Ctrl+A
    b.pc.chord(ALT, 0x2D);   // Alt+X
    b.pc.chord(LEFT_SHIFT, SPACE);
    b.pc.tap(BACKSPACE);
    const support::HostRun run = b.toEnd();
    ASSERT_TRUE(run.exited);
    EXPECT_TRUE(b.shows(c.expected)) << b.screen();
  }
}

// Text handed to the command (typed characters no PC key makes, and pastes) reaches
// it in its place among the keys typed around it; typed text as it is, never between
// paste markers, even while the command asks for bracketed pastes.
TEST(HostProgram, TypedTextAndPastesKeepTheirPlaceAmongTheKeys) {
  struct Case {
    const char* modes;
    int bytes;
    const char* expected;  // as od shows them
  };
  for (const Case c : {Case{"", 9, "61 c3 a9 62 70 e2 82 ac 63"},
                       Case{"\\033[?2004h", 21,
                            "61 c3 a9 62 1b 5b 32 30 30 7e 70 1b 5b 32 30 31 7e e2 82 ac 63"}}) {
    SCOPED_TRACE(c.modes);
    auto b = BridgedMachine::Shell(std::string("stty raw -echo; printf '") + c.modes +
                                   "READY'; dd bs=1 count=" + std::to_string(c.bytes) +
                                   " 2>/dev/null | od -An -tx1 -w32");
    b.pc.m.keyboard().setPaced(true);  // as the terminal's keys are
    ASSERT_TRUE(b.until("READY").done) << b.screen();
    pc::PasteChannel& pastes = b.pc.m.pastes();
    const uint16_t psp = b.pc.m.dos().currentPsp();
    using Kind = pc::HostText::Kind;
    b.pc.type("a");
    ASSERT_TRUE(pastes.offerInKeyOrder(psp, "\xc3\xa9", Kind::TYPED));
    b.pc.type("b");
    ASSERT_TRUE(pastes.offerInKeyOrder(psp, "p", Kind::PASTE));
    ASSERT_TRUE(pastes.offerInKeyOrder(psp, "\xe2\x82\xac", Kind::TYPED));
    b.pc.type("c");
    const support::HostRun run = b.toEnd();
    ASSERT_TRUE(run.exited);
    EXPECT_TRUE(b.shows(c.expected)) << b.screen();
  }
}

TEST(HostProgram, TheCommandsExitStatusEndsTheProgram) {
  struct Case {
    std::vector<std::string> argv;
    int code;
    const char* shown;
  };
  for (const Case& c : {Case{{"/bin/sh", "-c", "echo bye; exit 7"}, 7, "bye"},
                        Case{{"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15, ""},
                        Case{{"/no/such/command"}, 127, "cannot run /no/such/command"}}) {
    SCOPED_TRACE(c.argv.back());
    BridgedMachine b(c.argv);
    const support::HostRun run = b.toEnd();
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, c.code & 0xFF);
    EXPECT_TRUE(b.shows(c.shown)) << b.screen();
  }
}

TEST(HostProgram, TheTerminalFollowsTheMachinesTextSize) {
  auto b = BridgedMachine::Shell("stty size; read x; stty size; read x");
  ASSERT_TRUE(b.until("25 80").done) << b.screen();
  // A BIOS that switched to 50 rows (8,000 bytes a page) says so here.
  b.pc.bda().setByte(pc::bda::VIDEO_ROWS_MINUS_1, 49);
  b.pc.bda().setWord(pc::bda::VIDEO_PAGE_SIZE, 8000);
  b.pc.type("\r");
  EXPECT_TRUE(b.until("50 80").done) << b.screen();
  b.pc.bda().setByte(pc::bda::VIDEO_ROWS_MINUS_1, 24);
  b.pc.type("\r");
  EXPECT_TRUE(b.toEnd().exited);
}

TEST(HostProgram, TheCommandsOutputPassesToTheTerminalAndItsCentreIsMirrored) {
  pc::HostLayer layer;
  layer.setTerminalSize({40, 120});
  auto b = BridgedMachine({"/bin/sh", "-c",
                           "trap 'stty size' WINCH; stty size; printf '\\033[8;21Hmirrored'; "
                           "i=0; while [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done"},
                          &layer);
  const auto passed = [&](std::string_view text) {
    return layer.output().find(text) != std::string::npos;
  };
  ASSERT_TRUE(support::RunUntil(b.pc, [&] { return passed("40 120"); }).done) << layer.output();
  ASSERT_TRUE(b.until("mirrored").done) << b.screen();
  EXPECT_TRUE(passed("\x1b[8;21Hmirrored"));
  EXPECT_TRUE(layer.active());
  // The machine's page mirrors the centre: row 8, column 21 is its top-left
  // cell; the layer keeps the page as the command left it.
  EXPECT_EQ(b.pc.text(1, 1, 8), "mirrored");
  ASSERT_EQ(layer.mirror().size(), 25u * 80 * 2);
  EXPECT_EQ(layer.mirror()[0], uint8_t{'m'});
  // A resize reaches the command as SIGWINCH, with the new size.
  layer.output().clear();
  layer.setTerminalSize({30, 100});
  EXPECT_TRUE(support::RunUntil(b.pc, [&] { return passed("30 100"); }).done) << layer.output();
}

TEST(HostProgram, WhatWasDrawnOverTheCommandIsDrawnAgainBeforeItsOutput) {
  // Over a pop-up the back end saved the terminal's cursor, and it is restored;
  // after the terminal lost the screen whole, the model's cursor and pen are put
  // back (here: row 1, column 6, behind "under").
  struct Case {
    bool lost;
    std::string_view restore;
  };
  for (const Case& c : {Case{false,
                             "\x1b"
                             "8"},
                        Case{true, "\x1b[1;6H"}}) {
    SCOPED_TRACE(c.lost);
    pc::HostLayer layer;
    layer.setTerminalSize({25, 80});
    auto b =
        BridgedMachine({"/bin/sh", "-c", "printf 'under'; read x; printf 'after'; read x"}, &layer);
    ASSERT_TRUE(b.until("under").done) << b.screen();
    if (c.lost) {
      layer.loseScreen();
    } else {
      layer.overlay();  // the back end drew over the first cell
      layer.covered()[0] = 1;
    }
    layer.output().clear();
    b.pc.type("\r");
    ASSERT_TRUE(b.until("after").done) << b.screen();
    const std::string& out = layer.output();
    const size_t restore = out.find(c.restore);
    ASSERT_NE(restore, std::string::npos) << out;
    EXPECT_NE(out.rfind('u', restore), std::string::npos) << out;  // the covered cell
    EXPECT_LT(restore, out.find("after"));
    EXPECT_EQ(out.find("\x1b"
                       "8") != std::string::npos,
              !c.lost)
        << out;
    EXPECT_FALSE(layer.overlaid());
    EXPECT_EQ(std::count(layer.covered().begin(), layer.covered().end(), 1), 0);
  }
}

}  // namespace
}  // namespace bridge
