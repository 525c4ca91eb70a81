#include "console/input_delivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "support/program_calls.h"
#include "support/test_pc.h"

namespace console {
namespace {

std::string Repeat(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// A paste of many lines, longer than the BIOS keyboard buffer, and what a program
// reading it as keys gets: each line end one Enter.
const std::string PASTE = Repeat("12345+", 20) + "\r\n=\n";
const std::string TYPED = Repeat("12345+", 20) + "\r=\r";

// PARENT runs READER, which reads characters with int 16h and pauses three ticks
// after each one, as the calculator does around a beep; either may take pastes
// whole. READER is the foreground program while the paste comes.
struct Programs {
  Programs(bool parentTakes, bool readerTakes) {
    pc.m.keyboard().setPaced(true);  // as the terminal's keys are
    pc.m.dos().registerProgram("PARENT", [this, parentTakes](pc::Process& process) {
      parentPsp = process.psp;
      if (parentTakes) pc.m.pastes().accept(process.psp);
      support::ShrinkProgram(pc.m, process.psp);
      support::ExecProgram(pc.m, process.psp, "READER");
      return 0;
    });
    pc.m.dos().registerProgram("READER", [this, readerTakes](pc::Process& process) {
      readerPsp = process.psp;
      if (readerTakes) pc.m.pastes().accept(process.psp);
      while (typed.size() < TYPED.size()) {
        fullest = std::max(fullest, pc.bufferedKeys().size());
        pc::Regs r;
        r.ax = 0x0000;
        pc.m.int86(0x16, r);
        typed += char(r.al());
        for (int tick = 0; tick < 3; ++tick) pc.m.halt(pc::HaltReason::TIME);
      }
      return 0;
    });
    pc.m.dos().boot("PARENT");
    pc.runUntilIdle();
  }

  support::TestPc pc;
  uint16_t parentPsp = 0;
  uint16_t readerPsp = 0;
  std::string typed;
  size_t fullest = 0;
};

TEST(InputDelivery, APasteGoesWholeToTheForegroundProgramOrIsTyped) {
  struct Case {
    const char* name;
    bool parentTakes;
    bool readerTakes;
    bool visible;
    bool whole;  // READER got the paste whole; else typed, when visible
  };
  const Case cases[] = {
      {"the foreground program takes pastes", false, true, true, true},
      // As the calculator run from a host that takes its own pastes.
      {"only the program that started it does", true, false, true, false},
      {"nobody does", false, false, true, false},
      {"unseen", false, true, false, false},
      {"unseen, typed", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Programs programs(c.parentTakes, c.readerTakes);
    ASSERT_EQ(programs.pc.m.dos().currentPsp(), programs.readerPsp);
    EXPECT_TRUE(DeliverInput(programs.pc.m, InputEvent::paste(PASTE), c.visible, nullptr));
    programs.pc.runUntilIdle();
    pc::PasteChannel& pastes = programs.pc.m.pastes();
    EXPECT_EQ(pastes.take(programs.readerPsp),
              c.whole ? std::vector<pc::HostText>{{PASTE}} : std::vector<pc::HostText>{});
    EXPECT_TRUE(pastes.take(programs.parentPsp).empty());
    EXPECT_EQ(programs.typed, c.visible && !c.whole ? TYPED : "");
    EXPECT_LE(programs.fullest, 1u);  // keys wait on the host side, never in the BIOS buffer
  }
}

// Typed text goes in as a PC user would type it: to a DOS program as Alt + its code
// on the keypad, the BIOS making the code page 437 character (scan code 0) as Alt
// goes up, between the keys typed around it and with the modifiers held released
// around it; a character the code page lacks has no way in. A program that takes
// text whole gets it as typed text, not as a paste, and the BIOS nothing of it.
TEST(InputDelivery, TypedTextIsAltKeypadEntryUnlessTheProgramTakesIt) {
  using Codes = std::vector<uint8_t>;
  struct Case {
    const char* name;
    std::string text;
    Codes held;  // modifier makes around the text
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {"accented letter", "\xc3\xa9", {}, {0x1E61, 0x0082, 0x3062}},
      {"one the code page lacks",
       "\xc2\xbd\xe2\x82\xac\xc3\xbc",
       {},
       {0x1E61, 0x00AB, 0x0081, 0x3062}},
      {"a line and a glyph", "\xe2\x94\x80\xe2\x98\xba", {}, {0x1E61, 0x00C4, 0x0001, 0x3062}},
      {"Ctrl and Shift held", "\xc3\x89", {0x1D, 0x2A}, {0x1E61, 0x0090, 0x3062}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TestPc pc;
    pc.m.keyboard().setPaced(true);
    std::vector<uint16_t> words;
    pc.boot([&] {
      while (words.size() < c.words.size()) {
        pc::Regs r;
        r.ax = 0x0000;
        pc.m.int86(0x16, r);
        words.push_back(r.ax);
      }
    });
    InputEvent text = InputEvent::typedText(c.text);
    InputEvent press, release;
    for (const uint8_t code : c.held) {
      text.push(code);
      press.push(code);
      release.push(uint8_t(code | 0x80));
    }
    for (const InputEvent& event :
         {InputEvent::keys({0x1E, 0x9E}), press, text, release, InputEvent::keys({0x30, 0xB0})})
      ASSERT_TRUE(DeliverInput(pc.m, event, true, nullptr));
    pc.runUntilIdle();
    EXPECT_EQ(words, c.words);
  }

  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "taken whole" : "unseen");
    Programs programs(false, true);
    EXPECT_TRUE(DeliverInput(programs.pc.m, InputEvent::typedText("\xc3\xa9"), visible, nullptr));
    programs.pc.runUntilIdle();
    const std::vector<pc::HostText> taken = programs.pc.m.pastes().take(programs.readerPsp);
    const std::vector<pc::HostText> typed = {{"\xc3\xa9", pc::HostText::Kind::TYPED}};
    EXPECT_EQ(taken, visible ? typed : std::vector<pc::HostText>{});
    EXPECT_EQ(programs.typed, "");
  }
}

}  // namespace
}  // namespace console
