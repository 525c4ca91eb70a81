/*
 * Decides whether a loaded screen image can be used, before the calculator draws from it. The
 * header and directory are proved first, then the place and length of each picture the program
 * needs, and last the content of picture 5, the complete window, so each step reads only what
 * earlier ones have vouched for. The first broken rule ends the check with a code and a phrase for
 * the user.
 */
#include "lifecycle/screen_image_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "devices/screen_services.h"
#include "lifecycle/run_once_hints.h"

namespace lifecycle {
namespace {

constexpr uint32_t MIN_STORE_BYTES = 1024;
constexpr int PICTURES = 5;
constexpr int TOP = 1, BOTTOM = 24, LEFT = 8;
// Indexed by picture number, so entry 0 is a filler. All pictures start at column 8, which makes
// them 33, 33, 34, 51 and 65 columns wide.
constexpr std::array<int, PICTURES + 1> RIGHT = {0, 40, 40, 41, 58, 72};
constexpr uint8_t BLANK = ' ';

// The calculator writes these itself: row, first and last column.
struct Field {
  int row, first, last;
};
constexpr Field FIELDS[] = {{3, 12, 36}, {4, 42, 70}, {6, 42, 70}, {7, 42, 70}, {9, 42, 70}};

// Two bytes a cell over 24 rows: picture 1 needs 24 * 33 * 2 = 1584 bytes, picture 5 needs 3120.
uint32_t RectangleBytes(int k) {
  return uint32_t(BOTTOM - TOP + 1) * uint32_t(RIGHT[k] - LEFT + 1) * 2;
}

// The last picture the program reads: the run-once hints.
constexpr uint32_t MAX_USED_PICTURE = 7;

// The smallest store that can pass: its header, a directory of five, five pictures.
uint32_t SmallestStore() {
  // 24 bytes of header and directory and 10368 of pictures give 10392. The figure is only quoted
  // in a message; the tests below do not compare against it.
  uint32_t bytes = 4 + 4 * PICTURES;
  for (int k = 1; k <= PICTURES; ++k) bytes += RectangleBytes(k);
  return bytes;
}

// The complete window as its picture draws it.
class Picture {
 public:
  Picture(const pc::Memory& memory, pc::Far at) : memory_(memory), at_(at) {}
  uint8_t ch(int row, int col) const { return memory_.read8(cell(row, col)); }
  uint8_t attr(int row, int col) const { return memory_.read8(cell(row, col) + 1); }

 private:
  // Cells run row by row in picture 5's width of 65. Row 3, column 12 lies at ((3 - 1) * 65 + 4) *
  // 2 = 268, its attribute one byte later.
  pc::Far cell(int row, int col) const {
    const int width = RIGHT[PICTURES] - LEFT + 1;
    return at_ + uint16_t(((row - TOP) * width + (col - LEFT)) * 2);
  }
  const pc::Memory& memory_;
  pc::Far at_;
};

// Looks at characters only; the fields may have any colours.
bool FieldsBlank(const Picture& p) {
  for (const Field& f : FIELDS)
    for (int col = f.first; col <= f.last; ++col)
      if (p.ch(f.row, col) != BLANK) return false;
  return true;
}

// Every key of the key map is drawn: each of its rows one colour across the key, and
// a face (some character that is not a blank) on one of them.
bool KeysDrawn(const Picture& p, const engine::CalcState& s) {
  // Both are indexed by key code: `seen` marks codes found in the key map, `faced` those with a
  // visible character somewhere. A face on one row is enough for a key several rows high.
  std::array<bool, 256> seen{}, faced{};
  for (int row = engine::KEYMAP_FIRST_ROW; row <= engine::KEYMAP_LAST_ROW; ++row) {
    for (int col = engine::KEYMAP_FIRST_COL; col <= engine::KEYMAP_LAST_COL; ++col) {
      const int16_t code = engine::KeyAt(s, row, col);
      // Codes outside 1 to 255 are not treated as keys, which also keeps the array index in range.
      if (code <= 0 || code >= int16_t(seen.size())) continue;
      // Colour is compared only with the left neighbour inside the same key, so adjoining keys,
      // and the rows of one key, may differ.
      const bool first = engine::KeyAt(s, row, col - 1) != code;
      if (!first && p.attr(row, col) != p.attr(row, col - 1)) return false;
      seen[size_t(code)] = true;
      if (p.ch(row, col) != BLANK) faced[size_t(code)] = true;
    }
  }
  // Equal only if every code found also has a face; codes absent from the map are false in both
  // and demand nothing.
  return seen == faced;
}

}  // namespace

int16_t CheckScreenImage(const pc::Memory& memory, pc::Far store, uint16_t bytesRead,
                         const engine::CalcState& s) {
  return JudgeScreenImage(memory, store, bytesRead, s).code;
}

ScreenImageVerdict JudgeScreenImage(const pc::Memory& memory, pc::Far store, uint16_t bytesRead,
                                    const engine::CalcState& s) {
  auto word = [&](uint32_t off) { return memory.read16(store + uint16_t(off)); };
  auto broken = [](int16_t code, std::string rule) { return ScreenImageVerdict{code, rule}; };
  const std::string read = "is " + std::to_string(bytesRead) + " bytes where ";
  // The size and the picture count are one word each, so fewer than 4 bytes cannot hold both.
  if (bytesRead < 4)
    return broken(devices::STORE_TOO_BIG,
                  read + "a screen image needs at least " + std::to_string(SmallestStore()));
  const uint32_t size = word(0);
  const uint32_t n = word(2);
  if (size < MIN_STORE_BYTES)
    return broken(devices::STORE_TOO_BIG, "says its store is " + std::to_string(size) +
                                              " bytes where a screen image needs at least " +
                                              std::to_string(MIN_STORE_BYTES));
  if (n < PICTURES)
    return broken(devices::STORE_BAD_WINDOW, "has " + std::to_string(n) +
                                                 " pictures where a screen image needs at least " +
                                                 std::to_string(PICTURES));
  // Each picture has a word for its offset and one for its length: five pictures end the directory
  // at byte 24, seven at 32.
  const uint32_t directoryEnd = 4 + 4 * n;
  const std::string beyondStore = "beyond its store of " + std::to_string(size) + " bytes";
  if (directoryEnd > size)
    return broken(devices::STORE_TOO_BIG,
                  "has a directory of " + std::to_string(n) + " pictures that ends " + beyondStore);
  // What the directory promises must have been read: a file cut short.
  const auto cutShort = [&] {
    // Grows to the furthest end among the pictures the program may read. A picture at 24 with 1584
    // bytes raises it to 1608.
    uint32_t needed = directoryEnd;
    // (The directory's words past the bytes read are zero.)
    for (uint32_t k = 1; k <= n && k <= MAX_USED_PICTURE; ++k)
      if (word(4 * k) != 0) needed = std::max(needed, uint32_t(word(4 * k)) + word(4 * k + 2));
    return broken(devices::STORE_TOO_BIG,
                  read + "this screen image needs at least " + std::to_string(needed));
  };
  // Comes before the loop below, which takes offsets and lengths from the directory.
  if (directoryEnd > bytesRead) return cutShort();
  struct Slot {
    uint32_t k, bytes;
    bool optional;
  };
  std::vector<Slot> slots;
  for (int k = 1; k <= PICTURES; ++k) slots.push_back({uint32_t(k), RectangleBytes(k), false});
  // The run-once hints are optional; a picture given for them must be whole.
  for (const HintPicture& hints : HINT_PICTURES)
    slots.push_back({uint32_t(hints.slot), hints.bytes(), true});
  for (const Slot& slot : slots) {
    // A hint picture counts as not given when the directory is too short to list it or its offset
    // is 0; both are accepted.
    if (slot.optional && (n < slot.k || word(4 * slot.k) == 0)) continue;
    const uint32_t offset = word(4 * slot.k);
    const uint32_t length = word(4 * slot.k + 2);
    const std::string picture = "picture " + std::to_string(slot.k);
    // An offset below the directory's end would make the picture overlap the directory itself.
    if (offset == 0 || offset < directoryEnd)
      return broken(devices::STORE_NO_SPACE,
                    "has no place for " + picture + " (offset " + std::to_string(offset) +
                        ", where the pictures start at " + std::to_string(directoryEnd) + ")");
    if (length < slot.bytes)
      return broken(devices::STORE_SLOT_TOO_SMALL,
                    "gives " + picture + " only " + std::to_string(length) +
                        " bytes where its rectangle needs " + std::to_string(slot.bytes));
    // The sum is 32 bits wide, so two large words cannot wrap round to a small end that would
    // pass.
    if (offset + length > size)
      return broken(devices::STORE_TOO_BIG, "has " + picture + " ending at byte " +
                                                std::to_string(offset + length) + ", " +
                                                beyondStore);
    // Here the store's own figures agree, but the file ended before the picture did.
    if (offset + length > bytesRead) return cutShort();
  }
  // Made only after the loop has shown that picture 5 lies whole within the bytes read. The other
  // pictures are judged by place and length alone.
  const Picture complete(memory, store + word(4 * PICTURES));
  if (!FieldsBlank(complete))
    return broken(devices::STORE_BAD_RECTANGLE,
                  "has a complete window (picture 5) whose display, status, tape or table "
                  "line is not blank");
  if (!KeysDrawn(complete, s))
    return broken(devices::STORE_BAD_RECTANGLE,
                  "has a complete window (picture 5) that does not draw every key");
  return {};
}

}  // namespace lifecycle
