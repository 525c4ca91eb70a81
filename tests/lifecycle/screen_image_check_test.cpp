/*
 * Tries CheckScreenImage and JudgeScreenImage on the shipped CALCSCRN.CLR, on damaged copies of it
 * and on random bytes. The fixture lays the bytes into machine memory at STORE_SEG, and both
 * functions read them there, given the count of bytes read and a calculator state. One test pairs
 * kinds of damage with the expected code and sentence, another shortens the image byte by byte.
 * CheckLoaded judges whatever the last load left in memory, so a load has to come first.
 */
#include "lifecycle/screen_image_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "devices/screen_services.h"

namespace lifecycle {
namespace {

constexpr uint16_t STORE_SEG = 0x3000;
constexpr uint16_t READ_LIMIT = 11264;

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector rather than an error, so the size assertion
// or the bounds-checked at() in the tests is what stops a run without data.
Bytes Shipped() {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  const std::string path = (dir ? std::string(dir) : TALLYPOP_BINARY_DIR "/data") + "/CALCSCRN.CLR";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Words are stored low byte first: the store size 10710 (29D6h) lies in the file as D6h, 29h.
int Word(const Bytes& b, size_t at) {
  return b.at(at) | (b.at(at + 1) << 8);
}
void PutWord(Bytes& b, size_t at, int value) {
  b.at(at) = uint8_t(value);
  b.at(at + 1) = uint8_t(value >> 8);
}
// Cell (row, col) of picture 5, the complete window (columns 8 to 72).
size_t Cell(const Bytes& b, int row, int col) {
  // A cell takes two bytes, character then attribute, in rows of 65 cells counted from row 1. The
  // word at byte 20 is where picture 5 starts, so row 3, column 20 lies (2 * 65 + 12) * 2 = 284
  // bytes into it.
  return size_t(Word(b, 20) + ((row - 1) * 65 + (col - 8)) * 2);
}

class ScreenImageCheck : public testing::Test {
 protected:
  ScreenImageCheck() { engine::InitCalcState(*state_); }

  // Loads `bytes` as the loader does (the first 11,264 bytes, zeros behind) and checks.
  int16_t Check(const Bytes& bytes) {
    const size_t read = std::min<size_t>(bytes.size(), READ_LIMIT);
    // The whole area is rewritten on each load, so a shorter image never has the tail of the
    // previous one behind it.
    for (uint32_t i = 0; i < READ_LIMIT + 2u; ++i) Put(i, i < read ? bytes[i] : 0);
    return CheckLoaded(uint16_t(read));
  }
  ScreenImageVerdict Judge(const Bytes& bytes) {
    // Called only to load the bytes; its code is dropped, and the verdict is then taken from the
    // same memory.
    Check(bytes);
    return JudgeScreenImage(memory_, pc::Far{STORE_SEG, 0},
                            uint16_t(std::min<size_t>(bytes.size(), READ_LIMIT)), *state_);
  }
  int16_t CheckLoaded(uint16_t read) {
    return CheckScreenImage(memory_, pc::Far{STORE_SEG, 0}, read, *state_);
  }
  void Put(uint32_t at, uint8_t byte) { memory_.write8(pc::Far{STORE_SEG, 0}.linear() + at, byte); }

  pc::Memory memory_;
  std::unique_ptr<engine::CalcState> state_ = std::make_unique<engine::CalcState>();
};

TEST_F(ScreenImageCheck, DamagedFilesGiveTheStoreErrorOfTheFirstRuleBroken) {
  const Bytes good = Shipped();
  ASSERT_GT(good.size(), 10000u);
  // The undamaged image has to pass first, or the codes below could not be put down to the damage.
  ASSERT_EQ(Check(good), 0);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int16_t code;
    const char* rule;  // the words that follow the file's name
  };
  const char* NOT_BLANK =
      "has a complete window (picture 5) whose display, status, tape or table line is not blank";
  const char* NO_KEY = "has a complete window (picture 5) that does not draw every key";
  // Word 0 is the store size, word 2 the picture count, and picture k has its offset at byte 4k
  // and its size at 4k + 2. Seven entries therefore end at byte 32. Where damage could break
  // several rules, the expected code shows which is tested first.
  const Case cases[] = {
      {"store size 100", [](Bytes& b) { PutWord(b, 0, 100); }, devices::STORE_TOO_BIG,
       "says its store is 100 bytes where a screen image needs at least 1024"},
      {"store size 5000", [](Bytes& b) { PutWord(b, 0, 5000); }, devices::STORE_TOO_BIG,
       "has picture 4 ending at byte 7280, beyond its store of 5000 bytes"},
      {"picture 5 ends beyond the store",
       [](Bytes& b) { PutWord(b, 0, Word(b, 20) + Word(b, 22) - 1); }, devices::STORE_TOO_BIG,
       "has picture 5 ending at byte 10400, beyond its store of 10399 bytes"},
      {"a directory larger than the store", [](Bytes& b) { PutWord(b, 2, 3000); },
       devices::STORE_TOO_BIG,
       "has a directory of 3000 pictures that ends beyond its store of 10710 bytes"},
      {"four pictures", [](Bytes& b) { PutWord(b, 2, 4); }, devices::STORE_BAD_WINDOW,
       "has 4 pictures where a screen image needs at least 5"},
      {"picture 3 has no place", [](Bytes& b) { PutWord(b, 12, 0); }, devices::STORE_NO_SPACE,
       "has no place for picture 3 (offset 0, where the pictures start at 32)"},
      {"picture 1 inside the directory", [](Bytes& b) { PutWord(b, 4, 20); },
       devices::STORE_NO_SPACE,
       "has no place for picture 1 (offset 20, where the pictures start at 32)"},
      {"picture 5 shorter than its rectangle", [](Bytes& b) { PutWord(b, 22, 3000); },
       devices::STORE_SLOT_TOO_SMALL,
       "gives picture 5 only 3000 bytes where its rectangle needs 3120"},
      {"picture 5 beyond the bytes read",
       [](Bytes& b) {
         // The largest possible store size keeps the store rule quiet, so the length of the file
         // decides: 11000 + 3120 = 14120 bytes needed, 10710 there.
         PutWord(b, 0, 0xFFFF);
         PutWord(b, 20, 11000);
       },
       devices::STORE_TOO_BIG, "is 10710 bytes where this screen image needs at least 14120"},
      {"a character on the display line", [](Bytes& b) { b.at(Cell(b, 3, 20)) = '7'; },
       devices::STORE_BAD_RECTANGLE, NOT_BLANK},
      {"a character on the table line", [](Bytes& b) { b.at(Cell(b, 9, 70)) = '-'; },
       devices::STORE_BAD_RECTANGLE, NOT_BLANK},
      {"the 5 key without a face",
       [](Bytes& b) {
         // Only the five characters are blanked; their attributes stay as they were.
         for (int col = 22; col < 27; ++col) b.at(Cell(b, 19, col)) = ' ';
       },
       devices::STORE_BAD_RECTANGLE, NO_KEY},
      {"the Hex key in two colours", [](Bytes& b) { b.at(Cell(b, 20, 70) + 1) ^= 0x10; },
       devices::STORE_BAD_RECTANGLE, NO_KEY},
      {"no run-once hints (five pictures)", [](Bytes& b) { PutWord(b, 2, 5); }, 0, ""},
      {"run-once hints of window 1 without a place", [](Bytes& b) { PutWord(b, 24, 0); }, 0, ""},
      {"run-once hints of window 1 shorter than their place",
       [](Bytes& b) { PutWord(b, 26, 4 * 31 * 2 - 2); }, devices::STORE_SLOT_TOO_SMALL,
       "gives picture 6 only 246 bytes where its rectangle needs 248"},
      {"run-once hints of windows 2 to 5 beyond the store",
       [](Bytes& b) { PutWord(b, 0, Word(b, 28) + Word(b, 30) - 1); }, devices::STORE_TOO_BIG,
       "has picture 7 ending at byte 10710, beyond its store of 10709 bytes"},
      {"run-once hints inside the directory", [](Bytes& b) { PutWord(b, 28, 8); },
       devices::STORE_NO_SPACE,
       "has no place for picture 7 (offset 8, where the pictures start at 32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case keeps one damage from adding to the next.
    Bytes bytes = good;
    c.damage(bytes);
    EXPECT_EQ(Check(bytes), c.code);
    const ScreenImageVerdict verdict = Judge(bytes);
    EXPECT_EQ(verdict.code, c.code);
    EXPECT_EQ(verdict.rule, c.rule);
  }
}

// A file cut short anywhere before the end of its last picture is refused; one that
// holds every picture is not, and neither is one of 11,000 bytes whose pictures lie
// in them.
TEST_F(ScreenImageCheck, EveryCutBeforeTheLastPictureEndsIsRefused) {
  const Bytes good = Shipped();
  size_t end = 0;
  // Pictures need not lie in directory order, so the end is the furthest one reached, not that of
  // the last entry.
  for (int k = 1; k <= Word(good, 2); ++k)
    end = std::max<size_t>(end, Word(good, 4 * k) + Word(good, 4 * k + 2));
  ASSERT_LE(end, good.size());
  EXPECT_EQ(Check(Bytes(good.begin(), good.begin() + ptrdiff_t(end))), 0);
  // Shorter and shorter, from the end: the bytes beyond the cut read as zeros.
  for (size_t cut = end; cut-- > 0;) {
    // Memory already holds zeros from the previous cut onwards, so clearing one more byte gives
    // the same contents as a full reload.
    Put(uint32_t(cut), 0);
    ASSERT_NE(CheckLoaded(uint16_t(cut)), 0) << "cut at " << cut;
  }
  Bytes padded = good;
  padded.resize(11000, 0);
  // The store size has to grow with the file; 11000 is still under READ_LIMIT, so the padded image
  // is loaded whole.
  PutWord(padded, 0, 11000);
  EXPECT_EQ(Check(padded), 0);
}

TEST_F(ScreenImageCheck, RandomBytesAreRefused) {
  // The fixed seed gives the same 50 images on every run, so a failure can be repeated from its
  // index.
  std::mt19937 random(2024);
  for (int i = 0; i < 50; ++i) {
    Bytes bytes(READ_LIMIT);
    std::generate(bytes.begin(), bytes.end(), [&] { return uint8_t(random()); });
    EXPECT_NE(Check(bytes), 0) << i;
  }
}

}  // namespace
}  // namespace lifecycle
