// The calculator's image really moves: while TALLYPOP sleeps in expanded
// memory or on disk, another program owns the memory above its resident
// part; a pop-up over that program changes none of its bytes, and the
// calculator's state survives every sleep byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

constexpr uint16_t FILL_PARAGRAPHS = 0x2000;  // 128 KiB, well past the calculator's image

uint8_t PatternByte(uint32_t i) {
  return uint8_t(i * 31 + (i >> 11) + 7);
}

// Fills its memory above its PSP, waits for a line, then checks every byte.
void FillerProgram(ResidentPc& r, uint16_t& first, bool& intact) {
  r.Program("FILLER", [&r, &first, &intact](HostIo& io) {
    const uint16_t psp = io.Dos(0x6200).bx;
    pc::Regs grow;
    grow.es = psp;
    grow.bx = uint16_t(FILL_PARAGRAPHS + 0x40);
    io.Dos(0x4A00, grow);
    first = uint16_t(psp + 0x40);  // past the PSP and the host's own buffers
    const uint32_t base = first * 16u;
    for (uint32_t i = 0; i < FILL_PARAGRAPHS * 16u; ++i)
      r.pc.memory().write8(base + i, PatternByte(i));
    io.ReadLine();
    intact = true;
    for (uint32_t i = 0; i < FILL_PARAGRAPHS * 16u && intact; ++i)
      intact = r.pc.memory().read8(base + i) == PatternByte(i);
  });
}

TEST(ResidentMemory, APatternOverTheSwapAreaSurvivesThePopUpAndTheCalculatorToo) {
  for (const char* option : {" EMS", " DISK"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    uint16_t first = 0;
    bool intact = false;
    FillerProgram(r, first, intact);
    uint16_t filler = 0xFFFF;
    r.BootHost([&](HostIo& io) {
      io.Run("TALLYPOP", option);
      filler = io.Run("FILLER", "");
      io.ReadLine();
    });
    const uint16_t psp = r.ResidentPsp();
    ASSERT_NE(psp, 0);
    ASSERT_LT(first, psp + 0x800) << "the filler lies right above the resident part";
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    r.Type("12+3=");
    EXPECT_EQ(r.Display(), "                       15");
    r.Esc();
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    EXPECT_EQ(r.Display(), "                       15");
    r.Esc();
    r.Type("\r");  // the filler checks its memory and ends
    EXPECT_EQ(filler, 0x0000);
    EXPECT_TRUE(intact) << "no byte of the other program changed";
    EXPECT_FALSE(r.pc.m.dos().memoryChain().blocks().empty()) << "the block chain is whole";
    r.HotKey();
    EXPECT_EQ(r.Display(), "                       15") << "nor any of the calculator's";
    r.Esc();
  }
}

std::vector<uint8_t> Bytes(const void* at, size_t size) {
  std::vector<uint8_t> out(size);
  std::memcpy(out.data(), at, size);
  return out;
}

std::vector<uint8_t> StateBytes(lifecycle::Tallypop& app) {
  std::vector<uint8_t> out = Bytes(&app.calc(), sizeof app.calc());
  for (const std::vector<uint8_t>& part :
       {Bytes(&app.outer(), sizeof app.outer()), Bytes(&app.tape(), sizeof app.tape())})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ResidentMemory, TheWholeStateIsTheSameAfterManySleepsInEachMode) {
  for (const char* option : {" EMS", " DISK", " DOS"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    r.BootHost([&](HostIo& io) {
      io.Run("TALLYPOP", option);
      for (;;) io.ReadLine();
    });
    r.HotKey();
    ASSERT_NE(r.app, nullptr);
    r.Type("7+8=");
    engine::CalcState& s = r.app->calc();
    s.MemoryValue = 42.5;
    s.MemoryUsed = true;
    s.StatArray[0] = 3;
    for (int i = 1; i <= 3; ++i) s.StatArray[i] = i * 1.25;
    s.StatArray[500] = -9.75;
    r.Esc();
    r.HotKey();
    const std::vector<uint8_t> first = StateBytes(*r.app);
    const std::string history = r.pc.text(6, 42, 29) + r.pc.text(7, 42, 29);
    for (int sleep = 0; sleep < 6; ++sleep) {
      r.Esc();
      r.Type("x\r");  // the host gets a line meanwhile
      r.HotKey();
      ASSERT_TRUE(r.CalculatorShown()) << sleep;
      EXPECT_TRUE(StateBytes(*r.app) == first) << "after sleep " << sleep;
      EXPECT_EQ(r.pc.text(6, 42, 29) + r.pc.text(7, 42, 29), history);
    }
    EXPECT_EQ(r.app->calc().MemoryValue, 42.5);
    EXPECT_EQ(r.app->calc().StatArray[500], -9.75);
    EXPECT_EQ(r.Display(), "                       15");
  }
}

}  // namespace
}  // namespace lifecycle_test
