#pragma once
// The machine's memory: 1 MiB plus the 64 KiB above it, one byte array with
// little-endian typed access by linear or far address.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/far.h"

namespace pc {

inline constexpr uint32_t MEMORY_SIZE = 0x110000;

class Memory {
 public:
  Memory();

  // The typed accessors are the machine's hottest path: inline, one bounds
  // check, one page lookup per byte.
  uint8_t read8(uint32_t linear) const {
    if (linear >= MEMORY_SIZE) [[unlikely]]
      pastEnd(linear, 1);
    return mapped_[linear >> PAGE_SHIFT] ? bytes_[linear] : 0xFF;
  }
  uint16_t read16(uint32_t linear) const {
    if (linear > MEMORY_SIZE - 2) [[unlikely]]
      pastEnd(linear, 2);
    return uint16_t(readMapped(linear) | (readMapped(linear + 1) << 8));
  }
  uint32_t read32(uint32_t linear) const {
    if (linear > MEMORY_SIZE - 4) [[unlikely]]
      pastEnd(linear, 4);
    return uint32_t{read16(linear)} | (uint32_t{read16(linear + 2)} << 16);
  }
  void write8(uint32_t linear, uint8_t value) {
    if (linear >= MEMORY_SIZE) [[unlikely]]
      pastEnd(linear, 1);
    writeMapped(linear, value);
  }
  void write16(uint32_t linear, uint16_t value) {
    if (linear > MEMORY_SIZE - 2) [[unlikely]]
      pastEnd(linear, 2);
    // Both bytes mapped: a block the word straddles is counted once.
    if (mapped_[linear >> PAGE_SHIFT] && mapped_[(linear + 1) >> PAGE_SHIFT]) [[likely]] {
      ++writes_[linear >> WRITE_BLOCK_SHIFT];
      if (((linear + 1) & BLOCK_MASK) == 0) ++writes_[(linear + 1) >> WRITE_BLOCK_SHIFT];
      bytes_[linear] = uint8_t(value);
      bytes_[linear + 1] = uint8_t(value >> 8);
      return;
    }
    writeMapped(linear, uint8_t(value));
    writeMapped(linear + 1, uint8_t(value >> 8));
  }
  void write32(uint32_t linear, uint32_t value) {
    if (linear > MEMORY_SIZE - 4) [[unlikely]]
      pastEnd(linear, 4);  // a write that straddles the end changes nothing
    write16(linear, uint16_t(value));
    write16(linear + 2, uint16_t(value >> 16));
  }
  uint8_t read8(Far at) const { return read8(at.linear()); }
  uint16_t read16(Far at) const { return read16(at.linear()); }
  uint32_t read32(Far at) const { return read32(at.linear()); }
  void write8(Far at, uint8_t value) { write8(at.linear(), value); }
  void write16(Far at, uint16_t value) { write16(at.linear(), value); }
  void write32(Far at, uint32_t value) { write32(at.linear(), value); }
  // A far pointer is stored offset first, then segment.
  Far readFar(Far at) const { return Far{read16(at.linear() + 2), read16(at.linear())}; }
  void writeFar(Far at, Far value) {
    write16(at.linear(), value.off);
    write16(at.linear() + 2, value.seg);
  }

  void readBlock(uint32_t linear, std::span<uint8_t> out) const;
  void writeBlock(uint32_t linear, std::span<const uint8_t> in);
  void fill(uint32_t linear, uint32_t count, uint8_t value);
  // Copies like memmove: overlapping ranges come out right.
  void move(uint32_t destination, uint32_t source, uint32_t count);

  // Marks 4 KiB pages as holding no memory: they read FFh and ignore writes
  // (video memory of an adapter that is not there, memory above the size set).
  void setMapped(uint32_t linear, uint32_t count, bool mapped);
  bool isMapped(uint32_t linear) const { return mapped_[linear >> PAGE_SHIFT] != 0; }

  // Direct view of a checked range, for bulk work (swapping, video scans). A
  // writable view counts as a write of the whole range.
  std::span<uint8_t> view(uint32_t linear, uint32_t count);
  std::span<const uint8_t> view(uint32_t linear, uint32_t count) const;

  // Writes are counted per block of 256 bytes, so that a reader (the terminal,
  // looking at video memory) can tell which parts may have changed since it last
  // looked without comparing their bytes. The count wraps; only changes matter.
  static constexpr uint32_t WRITE_BLOCK_SHIFT = 8;
  uint32_t writeCount(uint32_t block) const { return writes_[block]; }

 private:
  static constexpr uint32_t PAGE_SHIFT = 12;
  static constexpr uint32_t PAGE_COUNT = MEMORY_SIZE >> PAGE_SHIFT;
  static constexpr uint32_t BLOCK_MASK = (1u << WRITE_BLOCK_SHIFT) - 1;
  // A byte in range: unmapped memory reads FFh and ignores writes (counted all the same).
  uint8_t readMapped(uint32_t linear) const {
    return mapped_[linear >> PAGE_SHIFT] ? bytes_[linear] : 0xFF;
  }
  void writeMapped(uint32_t linear, uint8_t value) {
    ++writes_[linear >> WRITE_BLOCK_SHIFT];
    if (mapped_[linear >> PAGE_SHIFT]) bytes_[linear] = value;
  }
  [[noreturn]] static void pastEnd(uint32_t linear, uint32_t count);
  void check(uint32_t linear, uint32_t count) const;
  bool allMapped(uint32_t linear, uint32_t count) const;
  void noteWrites(uint32_t linear, uint32_t count);
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> mapped_;  // one flag per page
  std::vector<uint32_t> writes_;
};

}  // namespace pc
