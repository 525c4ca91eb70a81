/*
 * Names the bytes and words of the BIOS data area and gives the BIOS services one way to reach
 * them. Each accessor turns an offset into a far address in segment 0040h and reads or writes the
 * machine's memory at once. Nothing is cached, so a value a program pokes there is what the next
 * BIOS read returns. The flag masks go with the byte named above their group and are passed to
 * setBits and test.
 */
#pragma once
// The BIOS data area at 0040:0000: where the BIOS keeps the machine's state and
// where programs read it directly (offsets within segment 0040h).

#include <cstdint>

#include "pc/far.h"
#include "pc/memory.h"

namespace pc {

inline constexpr uint16_t BDA_SEGMENT = 0x0040;

namespace bda {
inline constexpr uint16_t LPT1_BASE = 0x08;  // printer base ports, 3 words
inline constexpr uint16_t EQUIPMENT = 0x10;
inline constexpr uint16_t MEMORY_KIB = 0x13;
inline constexpr uint16_t SHIFT_FLAGS = 0x17;
inline constexpr uint16_t SHIFT_FLAGS_2 = 0x18;
inline constexpr uint16_t ALT_KEYPAD = 0x19;
// Head and tail hold offsets within segment 0040h, not indexes; equal values mean an empty buffer.
inline constexpr uint16_t KEY_HEAD = 0x1A;
inline constexpr uint16_t KEY_TAIL = 0x1C;
inline constexpr uint16_t KEY_BUFFER = 0x1E;  // 16 key words, up to 3Dh
// One past the last slot: 1Eh + 16 * 2 = 3Eh, where a moving pointer has to wrap.
inline constexpr uint16_t KEY_BUFFER_END = 0x3E;
inline constexpr uint16_t DISK_STATUS = 0x41;
inline constexpr uint16_t VIDEO_MODE = 0x49;
inline constexpr uint16_t VIDEO_COLUMNS = 0x4A;
inline constexpr uint16_t VIDEO_PAGE_SIZE = 0x4C;
inline constexpr uint16_t VIDEO_PAGE_OFFSET = 0x4E;
// Column is the low byte, so row 2, column 5 reads as the word 0205h.
inline constexpr uint16_t CURSOR_POSITIONS = 0x50;  // 8 words: column, then row
inline constexpr uint16_t CURSOR_END = 0x60;
inline constexpr uint16_t CURSOR_START = 0x61;
inline constexpr uint16_t ACTIVE_PAGE = 0x62;
inline constexpr uint16_t CRT_BASE_PORT = 0x63;
inline constexpr uint16_t CRT_MODE_SELECT = 0x65;
inline constexpr uint16_t CRT_PALETTE = 0x66;
// A 32-bit count filling 6Ch to 6Fh; it needs dword access, as a word would drop the high half.
inline constexpr uint16_t TICK_COUNT = 0x6C;
inline constexpr uint16_t MIDNIGHT = 0x70;
inline constexpr uint16_t BREAK_FLAG = 0x71;  // bit 7: Ctrl-Break was pressed
inline constexpr uint16_t KEY_BUFFER_START = 0x80;
inline constexpr uint16_t KEY_BUFFER_LIMIT = 0x82;
inline constexpr uint16_t VIDEO_ROWS_MINUS_1 = 0x84;
inline constexpr uint16_t CHAR_HEIGHT = 0x85;
inline constexpr uint16_t EGA_INFO = 0x87;
inline constexpr uint16_t EGA_SWITCHES = 0x88;
inline constexpr uint16_t KEYBOARD_FLAGS_3 = 0x96;
}  // namespace bda

// Shift flags at 17h.
namespace shift {
// The low four bits follow keys held down; the high four are states that a key press toggles.
inline constexpr uint8_t RIGHT_SHIFT = 0x01;
inline constexpr uint8_t LEFT_SHIFT = 0x02;
inline constexpr uint8_t CTRL = 0x04;
inline constexpr uint8_t ALT = 0x08;
inline constexpr uint8_t SCROLL_ON = 0x10;
inline constexpr uint8_t NUM_ON = 0x20;
inline constexpr uint8_t CAPS_ON = 0x40;
inline constexpr uint8_t INSERT_ON = 0x80;
}  // namespace shift

// Shift flags at 18h.
namespace shift2 {
inline constexpr uint8_t LEFT_CTRL = 0x01;
inline constexpr uint8_t LEFT_ALT = 0x02;
inline constexpr uint8_t SYSREQ_HELD = 0x04;
inline constexpr uint8_t PAUSE = 0x08;
inline constexpr uint8_t SCROLL_HELD = 0x10;
inline constexpr uint8_t NUM_HELD = 0x20;
inline constexpr uint8_t CAPS_HELD = 0x40;
inline constexpr uint8_t INSERT_HELD = 0x80;
}  // namespace shift2

// Keyboard flags at 96h.
namespace kbd3 {
inline constexpr uint8_t E1_PREFIX = 0x01;
inline constexpr uint8_t E0_PREFIX = 0x02;
inline constexpr uint8_t RIGHT_CTRL = 0x04;
inline constexpr uint8_t RIGHT_ALT = 0x08;
inline constexpr uint8_t ENHANCED = 0x10;
}  // namespace kbd3

// Typed access to the data area.
class BiosDataArea {
 public:
  // Keeps only a reference, so the memory must outlive this object.
  explicit BiosDataArea(Memory& memory) : memory_(memory) {}
  uint8_t byte(uint16_t offset) const { return memory_.read8(at(offset)); }
  uint16_t word(uint16_t offset) const { return memory_.read16(at(offset)); }
  uint32_t dword(uint16_t offset) const { return memory_.read32(at(offset)); }
  void setByte(uint16_t offset, uint8_t v) { memory_.write8(at(offset), v); }
  void setWord(uint16_t offset, uint16_t v) { memory_.write16(at(offset), v); }
  void setDword(uint16_t offset, uint32_t v) { memory_.write32(at(offset), v); }
  // Read, change, write back: the other bits survive. With 22h stored, switching CTRL on gives 26h
  // and switching it off gives 22h again.
  void setBits(uint16_t offset, uint8_t bits, bool on) {
    setByte(offset, uint8_t(on ? byte(offset) | bits : byte(offset) & ~bits));
  }
  // True when at least one of the given bits is set, not necessarily all of them.
  bool test(uint16_t offset, uint8_t bits) const { return (byte(offset) & bits) != 0; }
  static constexpr Far at(uint16_t offset) { return Far{BDA_SEGMENT, offset}; }

 private:
  Memory& memory_;
};

}  // namespace pc
