/*
 * Holds the two shipped screen images against the engine's key map and highlight code. ReadShipped
 * loads a file, Word reads the directory at its start, and ImageScreen unpacks window 5 into a
 * grid of characters and a grid of attributes, which the engine can read and repaint through
 * KeypadIo. KeyRows asks the engine where the keys lie, so the drawing is compared with the key
 * map itself and not with a second copy of the layout. The tests load the image afresh and assert
 * that there is data before ImageScreen indexes into it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "devices/screen_services.h"
#include "engine/calc_state.h"
#include "engine/key_highlight.h"

namespace lifecycle {
namespace {

// Last column of windows 1 to 5, indexed by window number less one. The windows start at column 8,
// so their widths are 33, 33, 34, 51 and 65 cells.
constexpr std::array<int, 5> RIGHT = {40, 40, 41, 58, 72};

// A file that cannot be opened gives an empty vector and no error, so callers have to assert on
// the size first.
std::vector<uint8_t> ReadShipped(const std::string& name) {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  const std::string path = (dir ? std::string(dir) : TALLYPOP_BINARY_DIR "/data") + "/" + name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first: 0x20 0x00 reads as 32. at() throws when the data ends too early.
int Word(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | (b.at(at + 1) << 8);
}

// The screen with window 5 drawn, as a keypad sees it.
class ImageScreen final : public engine::KeypadIo {
 public:
  ImageScreen(const std::vector<uint8_t>& store) {
    // Byte 20 is 4 * 5, the directory slot of window 5. Its cells follow row by row, character
    // before attribute: 24 * 65 * 2 = 3120 bytes.
    const int offset = Word(store, 20);
    size_t at = static_cast<size_t>(offset);
    for (int row = 1; row <= 24; ++row) {
      for (int col = 8; col <= 72; ++col) {
        ch[row][col] = store.at(at++);
        attr[row][col] = store.at(at++);
      }
    }
  }
  void ReadScreenCell(int16_t row, int16_t col, uint8_t& c, uint8_t& a) override {
    c = ch[row][col];
    a = attr[row][col];
  }
  // Only the attribute changes, so comparing attr with an earlier copy shows the whole effect of a
  // highlight.
  void PaintAttribute(int16_t row, int16_t col, uint8_t a) override { attr[row][col] = a; }
  void ReadKey(int16_t&, int16_t&, int16_t&) override {}
  void ReadKeyAndMouse(int16_t&, int16_t&, int16_t&, int16_t&, int16_t&, int16_t&) override {}
  void MouseShow() override {}
  void MouseHide() override {}

  // Indexed by screen row and column counted from 1, hence 26 by 81. Cells outside the window stay
  // zero.
  std::array<std::array<uint8_t, 81>, 26> ch{}, attr{};
};

struct Key {
  int16_t code, row, col;
};

// Every key row of the key map: its code, row and left column.
std::vector<Key> KeyRows() {
  // The static state outlives the call, so it is set up again each time.
  static engine::CalcState s;
  engine::InitCalcState(s);
  std::vector<Key> keys;
  for (int16_t row = 7; row <= 23; ++row) {
    for (int16_t col = 10; col <= 70; ++col) {
      const int16_t code = engine::KeyAt(s, row, col);
      // A key is recorded where its code differs from that of the column to its left, so a run of
      // equal codes gives one entry per row. A key that covers several rows therefore appears
      // several times.
      if (code != 0 && engine::KeyAt(s, row, col - 1) != code) keys.push_back({code, row, col});
    }
  }
  return keys;
}

class ShippedImage : public testing::TestWithParam<const char*> {};

// Five windows, then the run-once hints: 4 rows of 31 cells and 1 row of 31.
TEST_P(ShippedImage, IsAStoreOfFiveWindowsAndTheRunOnceHintsThatFitsTheReadLimit) {
  const std::vector<uint8_t> store = ReadShipped(GetParam());
  // Slots 0 to 7 of 4 bytes each take 32 bytes; the last word read below lies at 4 * 7 + 2 = 30.
  ASSERT_GE(store.size(), 32u) << GetParam();
  EXPECT_LE(store.size(), 11264u);
  EXPECT_EQ(Word(store, 0), static_cast<int>(store.size()));
  EXPECT_EQ(Word(store, 2), 7);
  for (int k = 1; k <= 7; ++k) {
    const int offset = Word(store, 4 * k), length = Word(store, 4 * k + 2);
    EXPECT_NE(offset, 0);
    // Window 3, for example, needs 24 * 34 * 2 = 1632 bytes, and the hints in slots 6 and 7 need
    // 248 and 62.
    EXPECT_EQ(length, k <= 5 ? 24 * (RIGHT[k - 1] - 8 + 1) * 2 : (k == 6 ? 4 : 1) * 31 * 2) << k;
    EXPECT_LE(offset + length, Word(store, 0)) << k;
  }
}

TEST_P(ShippedImage, KeysSitAtTheKeyMapsCellsAndTheFieldsAreFree) {
  const std::vector<uint8_t> store = ReadShipped(GetParam());
  ASSERT_FALSE(store.empty()) << GetParam();
  ImageScreen screen(store);
  // A cell between the keys gives the window's own attribute, which the gaps beside the keys must
  // share.
  const uint8_t window = screen.attr[8][12];
  std::set<int16_t> codes;
  // Indexed by key code, so codes up to 72 fit. One character that is not a blank, in any row of
  // the key, counts as its face.
  std::array<bool, 73> hasFace{};
  for (const Key& key : KeyRows()) {
    SCOPED_TRACE(testing::Message()
                 << "key " << key.code << " at (" << key.row << ", " << key.col << ")");
    codes.insert(key.code);
    for (int c = key.col; c < key.col + 5; ++c) {
      EXPECT_EQ(screen.attr[key.row][c], screen.attr[key.row][key.col]);
      if (screen.ch[key.row][c] != ' ') hasFace[key.code] = true;
    }
    // A key is five cells wide; a blank in the window's attribute on both sides keeps neighbours
    // from running together.
    for (int gap : {key.col - 1, key.col + 5}) {
      EXPECT_EQ(screen.ch[key.row][gap], ' ') << "column " << gap;
      EXPECT_EQ(screen.attr[key.row][gap], window) << "column " << gap;
    }
    if (std::string(GetParam()).ends_with(".CLR")) {
      EXPECT_NE(screen.attr[key.row][key.col], window);
    }
  }
  EXPECT_EQ(codes.size(), 72u);
  for (int16_t code : codes) EXPECT_TRUE(hasFace[code]) << "key " << code << " has no face";

  struct Field {
    int row, first, last;
  } fields[] = {{3, 12, 36}, {4, 42, 70}, {6, 42, 70}, {7, 42, 70}, {9, 42, 70}};
  for (const Field& f : fields) {
    for (int col = f.first; col <= f.last; ++col) {
      EXPECT_EQ(screen.ch[f.row][col], ' ') << "(" << f.row << ", " << col << ")";
    }
  }
}

TEST_P(ShippedImage, HighlightingEveryKeyTwiceRestoresTheImage) {
  const std::vector<uint8_t> store = ReadShipped(GetParam());
  ASSERT_FALSE(store.empty()) << GetParam();
  const bool mono = std::string(GetParam()).ends_with(".MON");
  const uint16_t segment = mono ? devices::MONO_SEGMENT : devices::COLOUR_SEGMENT;
  ImageScreen screen(store);
  // Copied before the first toggle, because the highlight repaints screen.attr in place.
  const auto original = screen.attr;
  for (const Key& key : KeyRows()) {
    engine::ToggleKeyHighlight(screen, key.row, key.col, segment);
    // Without this check a toggle that did nothing would also pass the comparison at the end.
    EXPECT_NE(screen.attr[key.row][key.col], original[key.row][key.col]) << key.code;
    engine::ToggleKeyHighlight(screen, key.row, key.col, segment);
  }
  EXPECT_EQ(screen.attr, original);
  if (mono) {
    for (int row = 1; row <= 24; ++row) {
      for (int col = 8; col <= 72; ++col) {
        EXPECT_TRUE(std::set<int>({0x07, 0x0F, 0x70, 0x01, 0x09}).count(screen.attr[row][col]))
            << "(" << row << ", " << col << ") " << std::hex << int(screen.attr[row][col]);
      }
    }
  }
}

// Windows 2 to 4 open the calculator from the left: each shows the left part of the
// whole window, closed by a frame edge on its last column, and the name whole or not at
// all.
TEST_P(ShippedImage, TheStagesShowTheLeftPartOfTheWindowClosedByAnEdge) {
  const std::vector<uint8_t> store = ReadShipped(GetParam());
  ASSERT_FALSE(store.empty()) << GetParam();
  const ImageScreen whole(store);
  const std::set<uint8_t> edges = {0xBA, 0xB9};  // ║, and ╣ where a double line runs in
  for (int k = 2; k <= 4; ++k) {
    const int width = RIGHT[k - 1] - 8 + 1;
    const size_t image = static_cast<size_t>(Word(store, 4 * k));
    auto cell = [&](int row, int col) {
      // Each stage is stored with its own width, so offsets differ from those of window 5. In
      // window 3, row 2, column 8 is cell 34 and starts at byte 68 of the image.
      return store.at(image + ((row - 1) * width + col - 8) * 2);
    };
    std::string name;
    for (int col = 8; col < RIGHT[k - 1]; ++col) {
      // Taking capitals only leaves out the frame characters of the top row, so a name cut off by
      // the edge shows up as a partial string.
      if (cell(1, col) >= 'A' && cell(1, col) <= 'Z')
        name.push_back(static_cast<char>(cell(1, col)));
    }
    EXPECT_TRUE(name.empty() || name == "TALLYPOP") << "window " << k << ": " << name;
    EXPECT_EQ(cell(1, RIGHT[k - 1]), 0xBB) << "window " << k;   // ╗
    EXPECT_EQ(cell(24, RIGHT[k - 1]), 0xBC) << "window " << k;  // ╝
    // Row 1 is left out of the comparison with the whole window, since a stage may lack the name,
    // and row 24 has only its corner checked.
    for (int row = 2; row <= 23; ++row) {
      EXPECT_TRUE(edges.count(cell(row, RIGHT[k - 1]))) << "window " << k << " row " << row;
      for (int col = 8; col < RIGHT[k - 1]; ++col) {
        EXPECT_EQ(cell(row, col), whole.ch[row][col])
            << "window " << k << " (" << row << ", " << col << ")";
      }
    }
  }
}

// The highlight must stand out: no key that is not highlighted looks like a highlighted one.
TEST_P(ShippedImage, AHighlightedKeyLooksUnlikeEveryOtherKey) {
  const std::vector<uint8_t> store = ReadShipped(GetParam());
  ASSERT_FALSE(store.empty()) << GetParam();
  const bool mono = std::string(GetParam()).ends_with(".MON");
  const ImageScreen screen(store);
  std::set<int> plain;
  for (const Key& key : KeyRows()) plain.insert(screen.attr[key.row][key.col]);
  for (const Key& key : KeyRows()) {
    // The lit attribute is computed without painting, so the screen keeps its plain colours. It
    // must differ from the plain attribute of every key, its own included.
    const uint8_t lit = engine::ToggledAttribute(screen.attr[key.row][key.col], mono);
    EXPECT_FALSE(plain.count(lit)) << "key " << key.code << " lit as " << std::hex << int(lit);
  }
}

INSTANTIATE_TEST_SUITE_P(ColourAndMonochrome, ShippedImage,
                         testing::Values("CALCSCRN.CLR", "CALCSCRN.MON"));

// Digits, operators, functions and the right-hand block each have colours of their own.
TEST(ShippedColourImage, SeparatesDigitsOperatorsFunctionsAndTheRightBlock) {
  const std::vector<uint8_t> store = ReadShipped("CALCSCRN.CLR");
  ASSERT_FALSE(store.empty());
  const ImageScreen screen(store);
  const std::set<int> digits = {27, 28, 29, 32, 33, 34, 37, 38, 39, 42};
  const std::set<int> operators = {20, 25, 30, 35, 40};
  const std::set<int> functions = {1, 6, 7, 8, 9, 11, 12, 16, 21, 26, 31, 36, 41};
  std::array<std::set<int>, 4> colours;  // digits, operators, functions, right block
  for (const Key& key : KeyRows()) {
    // Codes below 45 that are in none of the three sets get -1 and are left out of the comparison.
    const int group = digits.count(key.code)      ? 0
                      : operators.count(key.code) ? 1
                      : functions.count(key.code) ? 2
                      : key.code >= 45            ? 3
                                                  : -1;
    if (group >= 0) colours[group].insert(screen.attr[key.row][key.col]);
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      // A group may use several colours; what counts is that no two groups share one.
      for (int colour : colours[a]) EXPECT_FALSE(colours[b].count(colour)) << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace lifecycle
