/*
 * Validates a loaded screen image from the outside in: the header words, the directory, each
 * picture's place and length, and finally the contents of picture 5. Each stage relies on the ones
 * before it, so the order matters: the contents are read only after the directory has shown that
 * they lie within the bytes loaded. The first broken rule decides the code returned.
 */
#include "lifecycle/screen_image_check.h"

#include <array>

#include "devices/screen_services.h"
#include "lifecycle/run_once_hints.h"

namespace lifecycle {
namespace {

constexpr uint32_t MIN_STORE_BYTES = 1024;
constexpr int PICTURES = 5;
constexpr int TOP = 1, BOTTOM = 24, LEFT = 8;
// The last column of each window, indexed by picture number; entry 0 is a filler because pictures
// count from 1.
constexpr std::array<int, PICTURES + 1> RIGHT = {0, 40, 40, 41, 58, 72};
constexpr uint8_t BLANK = ' ';

// The calculator writes these itself: row, first and last column.
struct Field {
  int row, first, last;
};
constexpr Field FIELDS[] = {{3, 12, 36}, {4, 42, 70}, {6, 42, 70}, {7, 42, 70}, {9, 42, 70}};

// Two bytes for each cell: picture 1 has 24 rows of 33 columns, so it needs 1584 bytes.
uint32_t RectangleBytes(int k) {
  return uint32_t(BOTTOM - TOP + 1) * uint32_t(RIGHT[k] - LEFT + 1) * 2;
}

// The complete window as its picture draws it.
class Picture {
 public:
  Picture(const pc::Memory& memory, pc::Far at) : memory_(memory), at_(at) {}
  uint8_t ch(int row, int col) const { return memory_.read8(cell(row, col)); }
  uint8_t attr(int row, int col) const { return memory_.read8(cell(row, col) + 1); }

 private:
  // Picture 5 is 65 columns wide, so row 3, column 12 lies (2 * 65 + 4) * 2 = 268 bytes from its
  // start.
  pc::Far cell(int row, int col) const {
    const int width = RIGHT[PICTURES] - LEFT + 1;
    return at_ + uint16_t(((row - TOP) * width + (col - LEFT)) * 2);
  }
  const pc::Memory& memory_;
  pc::Far at_;
};

bool FieldsBlank(const Picture& p) {
  for (const Field& f : FIELDS)
    for (int col = f.first; col <= f.last; ++col)
      if (p.ch(f.row, col) != BLANK) return false;
  return true;
}

// Every key of the key map is drawn: each of its rows one colour across the key, and
// a face (some character that is not a blank) on one of them.
bool KeysDrawn(const Picture& p, const engine::CalcState& s) {
  std::array<bool, 256> seen{}, faced{};
  for (int row = engine::KEYMAP_FIRST_ROW; row <= engine::KEYMAP_LAST_ROW; ++row) {
    for (int col = engine::KEYMAP_FIRST_COL; col <= engine::KEYMAP_LAST_COL; ++col) {
      const int16_t code = engine::KeyAt(s, row, col);
      // Codes of 0 or less, and codes too large for the arrays, are not treated as keys.
      if (code <= 0 || code >= int16_t(seen.size())) continue;
      // Colours are compared only with the left neighbour in the same key and row, so a key may
      // change colour from one row to the next.
      const bool first = engine::KeyAt(s, row, col - 1) != code;
      if (!first && p.attr(row, col) != p.attr(row, col - 1)) return false;
      seen[size_t(code)] = true;
      if (p.ch(row, col) != BLANK) faced[size_t(code)] = true;
    }
  }
  // A key is marked as faced only when it is also seen, so the sets differ exactly when some key
  // has no face.
  return seen == faced;
}

}  // namespace

int16_t CheckScreenImage(const pc::Memory& memory, pc::Far store, uint16_t bytesRead,
                         const engine::CalcState& s) {
  auto word = [&](uint32_t off) { return memory.read16(store + uint16_t(off)); };
  // The size and count words take the first four bytes, so fewer cannot be judged at all.
  if (bytesRead < 4) return devices::STORE_TOO_BIG;
  const uint32_t size = word(0);
  const uint32_t n = word(2);
  if (size < MIN_STORE_BYTES) return devices::STORE_TOO_BIG;
  if (n < PICTURES) return devices::STORE_BAD_WINDOW;
  // Entry k sits at byte 4 * k, an offset word and then a length word; five pictures make the
  // directory end at 24.
  const uint32_t directoryEnd = 4 + 4 * n;
  if (directoryEnd > size || directoryEnd > bytesRead) return devices::STORE_TOO_BIG;
  for (int k = 1; k <= PICTURES; ++k) {
    const uint32_t offset = word(4 * uint32_t(k));
    const uint32_t length = word(4 * uint32_t(k) + 2);
    if (offset == 0 || offset < directoryEnd) return devices::STORE_NO_SPACE;
    if (length < RectangleBytes(k)) return devices::STORE_SLOT_TOO_SMALL;
    // The sum is made in 32 bits: offset 65000 with length 2000 gives 67000 and is refused, where
    // 16 bits would wrap to 1464.
    if (offset + length > size || offset + length > bytesRead) return devices::STORE_TOO_BIG;
  }
  // The run-once hints are optional; a picture given for them must be whole.
  for (const HintPicture& hints : HINT_PICTURES) {
    const uint32_t slot = uint32_t(hints.slot);
    // A count below the slot number or an offset of 0 means the file has no such hints, which is
    // allowed.
    if (n < slot || word(4 * slot) == 0) continue;
    const uint32_t offset = word(4 * slot);
    const uint32_t length = word(4 * slot + 2);
    if (offset < directoryEnd) return devices::STORE_NO_SPACE;
    if (length < hints.bytes()) return devices::STORE_SLOT_TOO_SMALL;
    if (offset + length > size || offset + length > bytesRead) return devices::STORE_TOO_BIG;
  }
  // Picture 5 passed the length test above, so each cell read here was loaded from the file.
  const Picture complete(memory, store + word(4 * PICTURES));
  if (!FieldsBlank(complete) || !KeysDrawn(complete, s)) return devices::STORE_BAD_RECTANGLE;
  return 0;
}

}  // namespace lifecycle
