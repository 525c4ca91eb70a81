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

  uint8_t read8(uint32_t linear) const;
  uint16_t read16(uint32_t linear) const;
  uint32_t read32(uint32_t linear) const;
  void write8(uint32_t linear, uint8_t value);
  void write16(uint32_t linear, uint16_t value);
  void write32(uint32_t linear, uint32_t value);

  uint8_t read8(Far at) const { return read8(at.linear()); }
  uint16_t read16(Far at) const { return read16(at.linear()); }
  uint32_t read32(Far at) const { return read32(at.linear()); }
  void write8(Far at, uint8_t value) { write8(at.linear(), value); }
  void write16(Far at, uint16_t value) { write16(at.linear(), value); }
  void write32(Far at, uint32_t value) { write32(at.linear(), value); }
  Far readFar(Far at) const { return Far::fromPacked(readFarPacked(at)); }
  void writeFar(Far at, Far value);

  void readBlock(uint32_t linear, std::span<uint8_t> out) const;
  void writeBlock(uint32_t linear, std::span<const uint8_t> in);
  void fill(uint32_t linear, uint32_t count, uint8_t value);
  // Copies like memmove: overlapping ranges come out right.
  void move(uint32_t destination, uint32_t source, uint32_t count);

  // Marks 4 KiB pages as holding no memory: they read FFh and ignore writes
  // (video memory of an adapter that is not there, memory above the size set).
  void setMapped(uint32_t linear, uint32_t count, bool mapped);
  bool isMapped(uint32_t linear) const { return mapped_[linear >> PAGE_SHIFT]; }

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
  uint32_t readFarPacked(Far at) const;
  static constexpr uint32_t PAGE_SHIFT = 12;
  static constexpr uint32_t PAGE_COUNT = MEMORY_SIZE >> PAGE_SHIFT;
  void check(uint32_t linear, uint32_t count) const;
  bool allMapped(uint32_t linear, uint32_t count) const;
  void noteWrites(uint32_t linear, uint32_t count);
  std::vector<uint8_t> bytes_;
  std::vector<bool> mapped_;
  std::vector<uint32_t> writes_;
};

}  // namespace pc
