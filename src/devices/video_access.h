#pragma once
// Word and byte access to one video segment, each access preceded by the
// horizontal-retrace wait when the segment is colour memory and the wait is on.

#include <cstdint>

#include "devices/device_context.h"

namespace devices {

// Waits for the start of a new horizontal retrace on the CRT status port
// (0040:0063 + 6) and leaves interrupts disabled; the caller makes its one
// access and calls `retraceDone`.
void RetraceBegin(pc::Machine& machine, bool& wasEnabled);
void RetraceDone(pc::Machine& machine, bool wasEnabled);

class VideoAccess {
 public:
  VideoAccess(pc::Machine& machine, uint16_t segment, bool wait)
      : machine_(machine), segment_(segment), wait_(wait) {}

  uint16_t segment() const { return segment_; }
  // Inline without the wait: the screen services make one access per cell.
  uint8_t readByte(uint16_t offset) {
    return wait_ ? readByteWaiting(offset) : mem().read8(at(offset));
  }
  void writeByte(uint16_t offset, uint8_t value) {
    wait_ ? writeByteWaiting(offset, value) : mem().write8(at(offset), value);
  }
  uint16_t readWord(uint16_t offset) {
    return wait_ ? readWordWaiting(offset) : mem().read16(at(offset));
  }
  void writeWord(uint16_t offset, uint16_t value) {
    wait_ ? writeWordWaiting(offset, value) : mem().write16(at(offset), value);
  }

 private:
  uint8_t readByteWaiting(uint16_t offset);
  void writeByteWaiting(uint16_t offset, uint8_t value);
  uint16_t readWordWaiting(uint16_t offset);
  void writeWordWaiting(uint16_t offset, uint16_t value);
  template <typename Access>
  auto waiting(Access&& body);
  pc::Memory& mem() { return machine_.memory(); }
  pc::Far at(uint16_t offset) const { return pc::Far{segment_, offset}; }

  pc::Machine& machine_;
  uint16_t segment_;
  bool wait_;
};

inline constexpr uint16_t TEXT_ROW_BYTES = 160;  // 80 cells of character and attribute
inline constexpr uint16_t TEXT_PAGE_BYTES = 4096;

// Byte offset of cell (row, col) of a page in a text screen of rowBytes per row.
inline uint16_t CellOffset(int16_t page, int16_t row, int16_t col,
                           uint16_t rowBytes = TEXT_ROW_BYTES) {
  return uint16_t((row - 1) * rowBytes + (col - 1) * 2 + page * TEXT_PAGE_BYTES);
}

// Bits 4 and 5 of the equipment word both set: the initial display is monochrome.
inline bool EquipmentSaysMono(pc::Machine& machine) {
  return (machine.memory().read16(pc::Far{0x0040, 0x0010}) & 0x0030) == 0x0030;
}

inline bool ValidPage(int16_t page) {
  return page >= 0 && page <= 3;
}

inline uint16_t Cell(int16_t ch, int16_t attr) {
  return uint16_t((uint8_t(attr) << 8) | uint8_t(ch));
}

}  // namespace devices
