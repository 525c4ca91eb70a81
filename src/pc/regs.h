/*
 * Carries the 16-bit registers and flags that native routines receive by reference, so their
 * results go back to the caller in the same object. The byte registers are not stored: their
 * accessors cut them out of the word registers, and the setters merge them back.
 */
#pragma once
// The register file handed to interrupt services and far routines.

#include <cstdint>

namespace pc {

// The masks sit at the x86 FLAGS positions: carry is bit 0, zero bit 6 and interrupt enable bit 9.
inline constexpr uint16_t FLAG_CARRY = 0x0001;
inline constexpr uint16_t FLAG_ZERO = 0x0040;
inline constexpr uint16_t FLAG_INTERRUPT = 0x0200;

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0, sp = 0;
  uint16_t ds = 0, es = 0, ss = 0;
  uint16_t flags = 0;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  // Each byte setter keeps the other half: with AX at 1234h, setAl(56h) gives 1256h and setAh(56h)
  // gives 5634h.
  void setAl(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  void setAh(uint8_t v) { ax = uint16_t((ax & 0x00FF) | (v << 8)); }
  void setBl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void setBh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | (v << 8)); }
  void setCl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void setCh(uint8_t v) { cx = uint16_t((cx & 0x00FF) | (v << 8)); }
  void setDl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  void setDh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | (v << 8)); }

  bool carry() const { return flags & FLAG_CARRY; }
  bool zero() const { return flags & FLAG_ZERO; }
  void setCarry(bool on) { flags = uint16_t(on ? flags | FLAG_CARRY : flags & ~FLAG_CARRY); }
  void setZero(bool on) { flags = uint16_t(on ? flags | FLAG_ZERO : flags & ~FLAG_ZERO); }
};

}  // namespace pc
