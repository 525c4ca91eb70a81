// Text output, reading back, block copies and the retrace wait.
#include <gtest/gtest.h>

#include "device_fixture.h"

namespace devices_test {
namespace {

using devices::COLOUR_SEGMENT;
using devices::DATA_SEGMENT;

// Counts the reads of the colour status port (3DAh), toggling like the real one.
struct CountedPc : DevicePc {
  // The counter can be attached only once the base class has built the machine. A monochrome
  // adapter has no status port at 3DAh, so nothing is attached for it and its count stays 0.
  explicit CountedPc(pc::Adapter adapter) : DevicePc(Config(adapter)) {
    if (adapter != pc::Adapter::MDA) crt.attach(pc.m.ports(), 0x3DA);
  }
  pc::CrtStatus crt;
};

// The count runs on for the life of the machine, so tests compare it before and after a call.
uint32_t CrtReads(CountedPc& d) {
  return d.crt.reads();
}

TEST(RetraceWait, OnlyACgaWaitsAndEveryAccessWaitsOnce) {
  struct Case {
    pc::Adapter adapter;
    bool waits;
  };
  for (const Case c : {Case{pc::Adapter::CGA, true}, Case{pc::Adapter::EGA, false},
                       Case{pc::Adapter::VGA, false}, Case{pc::Adapter::MDA, false}}) {
    CountedPc d(c.adapter);
    const uint32_t before = CrtReads(d);
    // The first output also decides which adapter is present, so detection and waiting are both
    // covered by this call.
    d.dev.screen().PrintText("ABCD", 0, 1, 1, 7);
    const uint32_t reads = CrtReads(d) - before;
    if (c.waits) {
      // Leave the retrace in progress, then catch a new one: at least two reads per cell.
      EXPECT_GE(reads, 8u);
      EXPECT_FALSE(d.dev.screen().NoRetraceWait());
    } else {
      EXPECT_EQ(reads, 0u) << int(c.adapter);
    }
    EXPECT_EQ(d.pc.cell(1, 4).ch, 'D');
    EXPECT_TRUE(d.pc.m.interruptsEnabled());

    // ReadScreenCell decides for itself, from the row count of an EGA-class BIOS.
    const uint32_t beforeCell = CrtReads(d);
    int16_t ch = 0, attr = 0;
    d.dev.screen().ReadScreenCell(1, 4, ch, attr);
    EXPECT_EQ(ch, 'D') << int(c.adapter);
    // Compares two truth values, so a CGA must read at least twice for its one cell and the others
    // must not.
    EXPECT_EQ(CrtReads(d) - beforeCell >= 2, c.waits) << int(c.adapter);
    EXPECT_TRUE(d.pc.m.interruptsEnabled());
  }
}

TEST(RetraceWait, SetVideoSegmentMinusOneStopsTheWaitAfterDetection) {
  CountedPc d(pc::Adapter::CGA);
  d.dev.screen().PrintText("A", 0, 1, 1, 7);  // first use detects a CGA
  // Detection has already found a CGA above; this call has to override that result and not merely
  // come before it.
  d.dev.screen().SetVideoSegment(DATA_SEGMENT);
  const uint32_t before = CrtReads(d);
  d.dev.screen().PrintText("ABCD", 0, 1, 1, 7);
  EXPECT_EQ(CrtReads(d), before);
  d.dev.screen().SetVideoSegment(COLOUR_SEGMENT);  // decides again: a CGA waits
  d.dev.screen().PaintAttribute(0, 1, 1, 7, 2);
  // `before` still serves, because the check above showed that the count had not moved.
  EXPECT_GT(CrtReads(d), before);
}

TEST(RetraceWait, CopyBlockWaitsOnlyForColourMemory) {
  CountedPc d(pc::Adapter::CGA);
  d.dev.screen().PrintText("A", 0, 1, 1, 7);
  uint32_t before = CrtReads(d);
  d.dev.screen().CopyBlock(DATA_SEGMENT, 0, 16, DATA_SEGMENT, 100);
  EXPECT_EQ(CrtReads(d), before);
  d.dev.screen().CopyBlock(DATA_SEGMENT, 0, 16, COLOUR_SEGMENT, 0);
  // A block copy waits for each byte, not for each cell: 16 bytes at two reads or more give 32.
  EXPECT_GE(CrtReads(d) - before, 32u);
}

TEST(ScreenText, PrintPaintAndReadBack) {
  DevicePc d;
  auto& s = d.dev.screen();
  // H and e fill columns 79 and 80, and the rest goes on in column 1 of the next row.
  s.PrintText("Hello", 0, 3, 79, 14);  // runs on into row 4
  EXPECT_EQ(d.pc.text(3, 79, 2, 0), "He");
  EXPECT_EQ(d.pc.text(4, 1, 3, 0), "llo");
  // Two cells from column 80 are the last of row 3 and the first of row 4. Painting changes the
  // attribute and leaves the character, and the third cell below keeps its 14.
  s.PaintAttribute(0, 3, 80, 12, 2);
  EXPECT_EQ(d.pc.cell(3, 80, 0), (support::Cell{'e', 12}));
  EXPECT_EQ(d.pc.cell(4, 1, 0), (support::Cell{'l', 12}));
  EXPECT_EQ(d.pc.cell(4, 2, 0), (support::Cell{'l', 14}));

  std::string text(29, '.');
  // The count of 40 is cut to the size of the string, which is neither grown nor overrun.
  s.ReadScreenText(text, 0, 3, 79, 40);  // 29 cells, the length of the text
  EXPECT_EQ(text.substr(0, 5), "Hello");
  EXPECT_EQ(text.size(), 29u);
  std::string untouched = "xyz";
  s.ReadScreenText(untouched, 0, 3, 79, 0);
  EXPECT_EQ(untouched, "xyz");
  // Two cells replace two characters; the z behind them stays.
  s.ReadScreenText(untouched, 0, 3, 79, 2);
  EXPECT_EQ(untouched, "Hez");
}

TEST(ScreenText, PageAboveThreeChangesNothing) {
  DevicePc d;
  auto& s = d.dev.screen();
  // A copy of the 32 KB of colour text memory, so that a stray write to any place in it shows, not
  // just one at the expected cell.
  const std::vector<uint8_t> before(d.mem().view(0xB8000, 0x8000).begin(),
                                    d.mem().view(0xB8000, 0x8000).end());
  s.PrintText("X", 4, 1, 1, 7);
  s.PaintAttribute(4, 1, 1, 7, 10);
  s.DrawBox(7, 1, 7, 4, 1, 1, 5, 5);
  std::string t = "abc";
  s.ReadScreenText(t, 4, 1, 1, 3);
  EXPECT_EQ(t, "abc");
  const auto after = d.mem().view(0xB8000, 0x8000);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

TEST(ScreenText, PagesAreFourKilobytesApart) {
  DevicePc d;
  d.dev.screen().PrintText("P", 2, 1, 1, 7);
  // Page 2 starts 2 * 4096 = 2000h bytes into colour memory, and the first byte of a cell is its
  // character.
  EXPECT_EQ(d.mem().read8(0xB8000 + 2 * 4096), 'P');
}

TEST(CopyBlock, OverlappingCopiesInOneSegment) {
  DevicePc d;
  auto& s = d.dev.screen();
  const pc::Far base{DATA_SEG, 0x100};
  auto fill = [&] {
    for (int i = 0; i < 12; ++i) d.mem().write8(base + uint16_t(i), uint8_t('a' + i));
  };
  auto read = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += char(d.mem().read8(base + uint16_t(i)));
    return out;
  };
  fill();
  // The target starts inside the source, so the copy must run from the end; from the start it
  // would spread the first "a" over everything. The j lands on the k, and the l lies beyond the
  // block.
  s.CopyBlock(DATA_SEGMENT, 0x100, 10, DATA_SEGMENT, 0x101);  // up by one
  EXPECT_EQ(read(12), "aabcdefghijl");
  fill();
  // Now the source lies above the target and the copy must run from the start. The k at the end of
  // the source stays behind, hence two of them.
  s.CopyBlock(DATA_SEG, 0x101, 10, DATA_SEGMENT, 0x100);  // down by one, -1 = the data segment
  EXPECT_EQ(read(12), "bcdefghijkkl");
}

TEST(CopyBlock, BetweenSegmentsAndToTheScreen) {
  DevicePc d;
  d.mem().write16(pc::Far{DATA_SEG, 0}, 0x1F41);  // 'A' in attribute 1Fh
  // Offset 160 is one row of 80 cells at 2 bytes each, so the word lands in row 2, column 1.
  d.dev.screen().CopyBlock(DATA_SEGMENT, 0, 2, COLOUR_SEGMENT, 160);
  EXPECT_EQ(d.pc.cell(2, 1, 0), (support::Cell{'A', 0x1F}));
}

TEST(ReadScreenCell, ActivePageAndColumnCountOfTheBios) {
  DevicePc d;
  d.dev.screen().PrintText("Q", 1, 2, 3, 0x4E);
  pc::Regs r;
  // `ReadScreenCell` takes no page and relies on the one the BIOS has active; the Q was printed on
  // page 1 and would be missed on page 0.
  r.ax = 0x0501;  // select page 1
  d.pc.m.int86(0x10, r);
  int16_t ch = 0, attr = 0;
  d.dev.screen().ReadScreenCell(2, 3, ch, attr);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(attr, 0x4E);
}

TEST(ReadScreenCell, MonochromeReadsB000WithoutPageOffset) {
  DevicePc d(Config(pc::Adapter::MDA));
  // Row 2, column 3 is one row of 160 bytes plus two cells of 2. The low byte 58h is the X, the
  // high byte the attribute 7.
  d.mem().write16(pc::Far{0xB000, 160 + 4}, 0x0758);
  int16_t ch = 0, attr = 0;
  d.dev.screen().ReadScreenCell(2, 3, ch, attr);
  EXPECT_EQ(ch, 'X');
  EXPECT_EQ(attr, 7);
}

}  // namespace
}  // namespace devices_test
