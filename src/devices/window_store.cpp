// The window store: rectangular screen images packed one after another in one
// memory segment, with a directory of (offset, length) slots.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "devices/screen_services.h"
#include "devices/video_access.h"

namespace devices {
namespace {

constexpr uint16_t MIN_STORE_BYTES = 1024;

struct Store {
  pc::Memory& memory;
  uint16_t seg;

  uint16_t word(uint32_t off) const { return memory.read16(pc::Far{seg, uint16_t(off)}); }
  void setWord(uint32_t off, uint16_t v) { memory.write16(pc::Far{seg, uint16_t(off)}, v); }
  uint16_t size() const { return word(0); }
  uint16_t count() const { return word(2); }
  uint16_t offset(int k) const { return word(4 * k); }
  uint16_t length(int k) const { return word(4 * k + 2); }
  void setOffset(int k, uint16_t v) { setWord(4 * k, v); }
  void setLength(int k, uint16_t v) { setWord(4 * k + 2, v); }
  uint32_t linear(uint16_t off) const { return pc::Far{seg, off}.linear(); }
  uint32_t dataStart() const { return 4 + 4 * uint32_t(count()); }
  // The directory and every image it names lie inside the store's size. A store read
  // from a damaged file may say otherwise; nothing is then written by its directory.
  bool fits() const {
    const uint32_t start = dataStart(), bytes = size();
    if (start > bytes) return false;
    // The directory read in one block: a damaged one may name thousands of slots, and
    // every operation checks them all.
    std::vector<uint8_t> directory(start);
    memory.readBlock(linear(0), directory);
    for (uint32_t at = 4; at < start; at += 4) {
      const uint32_t off = directory[at] | directory[at + 1] << 8;
      const uint32_t length = directory[at + 2] | directory[at + 3] << 8;
      if (off != 0 && (off < start || off + length > bytes)) return false;
    }
    return true;
  }
};

}  // namespace

void ScreenServices::WindowStore(int16_t frameAttr, uint16_t storeSeg, int16_t operation,
                                 int16_t page, int16_t top, int16_t left, int16_t bottom,
                                 int16_t right, int16_t window, int16_t style, int16_t& status) {
  status = STORE_OK;
  // Segment 0 is the vector table: no store lives there, not even a new one.
  if (storeSeg == 0) {
    status = STORE_NO_SEGMENT;
    return;
  }
  Store store{context_.machine.memory(), context_.resolve(storeSeg)};

  if (operation == STORE_MAKE) {
    const uint16_t size = uint16_t(style);
    const uint16_t n = uint16_t(window);
    const uint32_t data = 4 + 4 * uint32_t(n);
    if (size < MIN_STORE_BYTES || data > size) {
      status = STORE_TOO_BIG;
      return;
    }
    if (n == 0) {
      status = STORE_BAD_WINDOW;
      return;
    }
    store.setWord(0, size);
    store.setWord(2, n);
    for (int k = 1; k <= n; ++k) {
      store.setOffset(k, k == 1 ? uint16_t(data) : 0);
      store.setLength(k, 0);
    }
    return;
  }
  if (operation < STORE_SAVE || operation > STORE_FRAME) {
    status = STORE_BAD_OPERATION;
    return;
  }

  const int k = window;
  const int n = store.count();
  if (operation != STORE_FRAME && (k < 1 || k > n || !store.fits())) {
    status = STORE_BAD_WINDOW;
    return;
  }
  const bool needsRect = operation == STORE_SAVE || operation == STORE_RESTORE;
  if (needsRect && (bottom < top || right < left)) {
    status = STORE_BAD_RECTANGLE;
    return;
  }
  const uint32_t rectBytes = needsRect ? uint32_t(bottom - top + 1) * (right - left + 1) * 2 : 0;

  // Moves the images of the windows after k by `delta` bytes (later first when
  // they move up, earlier first when they move down).
  auto shiftLater = [&](int32_t delta) {
    for (int i = 0; i < n - k; ++i) {
      const int j = delta > 0 ? n - i : k + 1 + i;
      const uint16_t off = store.offset(j);
      if (off == 0) continue;
      const uint16_t moved = uint16_t(off + delta);
      store.memory.move(store.linear(moved), store.linear(off), store.length(j));
      store.setOffset(j, moved);
    }
  };
  auto copyImage = [&](bool save) {
    if (!ValidPage(page)) return;
    copyRect(save, TEXT_ROW_BYTES, page, top, left, bottom, right,
             pc::Far{store.seg, store.offset(k)});
  };
  auto frame = [&] {
    if (style == 0 || !ValidPage(page)) return;
    VideoAccess v = video();
    const BoxChars chars = BoxCharsForStyle(style == BOX_SINGLE ? BOX_SINGLE : BOX_DOUBLE);
    drawFrame(v, chars, 0, frameAttr, page, top, left, bottom, right);
  };

  switch (operation) {
    case STORE_SAVE: {
      const uint16_t off = store.offset(k);
      if (off == 0) {
        status = STORE_NO_SPACE;
        return;
      }
      const uint16_t oldLength = store.length(k);
      const int32_t growth = int32_t(rectBytes) - oldLength;
      uint32_t end = uint32_t(off) + rectBytes;
      for (int j = k + 1; j <= n; ++j) {
        if (store.offset(j) == 0) continue;
        const uint32_t later = uint32_t(store.offset(j)) + store.length(j) + std::max(growth, 0);
        end = std::max(end, later);
      }
      if (end > store.size()) {
        status = STORE_TOO_BIG;
        return;
      }
      if (growth > 0) shiftLater(growth);
      store.setLength(k, uint16_t(rectBytes));
      if (k < n && store.offset(k + 1) == 0) store.setOffset(k + 1, uint16_t(off + rectBytes));
      copyImage(true);
      frame();
      return;
    }
    case STORE_RESTORE:
      if (rectBytes > store.length(k)) {
        status = STORE_SLOT_TOO_SMALL;
        return;
      }
      copyImage(false);
      return;
    case STORE_SHRINK: {
      const uint16_t m = uint16_t(std::clamp<int>(page, 0, store.length(k)));
      if (m == 0) return;
      // The images after k move down by m and must stay clear of the directory.
      for (int j = k + 1; j <= n; ++j) {
        if (store.offset(j) != 0 && store.offset(j) < store.dataStart() + m) {
          status = STORE_BAD_WINDOW;
          return;
        }
      }
      store.setLength(k, uint16_t(store.length(k) - m));
      shiftLater(-int32_t(m));
      return;
    }
    default:
      frame();
      return;
  }
}

}  // namespace devices
