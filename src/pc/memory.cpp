/*
 * Block-wise access to the byte array behind the typed accessors. Block calls check the range
 * first, so a bad one throws MachineFault before any byte or count changes. If all pages touched
 * are mapped, they work on the array in one step; otherwise reads and writes go byte by byte
 * through read8 and write8, which apply the page map.
 */
#include "pc/memory.h"

#include <cstdio>
#include <cstring>

#include "pc/machine_fault.h"

namespace pc {

Memory::Memory()
    : bytes_(MEMORY_SIZE, 0),
      mapped_(PAGE_COUNT, 1),
      writes_(MEMORY_SIZE >> WRITE_BLOCK_SHIFT, 0) {}

// Two bytes at 1FFh raise blocks 1 and 2. A count of 0 must return early: at address 0 the last
// address would wrap to FFFFFFFFh.
void Memory::noteWrites(uint32_t linear, uint32_t count) {
  if (count == 0) return;
  for (uint32_t block = linear >> WRITE_BLOCK_SHIFT;
       block <= (linear + count - 1) >> WRITE_BLOCK_SHIFT; ++block)
    ++writes_[block];
}

// Only the flags change; the stored bytes stay and reappear when the page is mapped again.
void Memory::setMapped(uint32_t linear, uint32_t count, bool mapped) {
  check(linear, count);
  if (count == 0) return;
  // Every page the range touches, also when it starts or ends inside one.
  for (uint32_t page = linear >> PAGE_SHIFT; page <= (linear + count - 1) >> PAGE_SHIFT; ++page)
    mapped_[page] = mapped ? 1 : 0;
}

bool Memory::allMapped(uint32_t linear, uint32_t count) const {
  if (count == 0) return true;
  for (uint32_t page = linear >> PAGE_SHIFT; page <= (linear + count - 1) >> PAGE_SHIFT; ++page)
    if (!mapped_[page]) return false;
  return true;
}

void Memory::pastEnd(uint32_t linear, uint32_t count) {
  char text[96];
  std::snprintf(text, sizeof text, "access of %u bytes at %05X is past the end of memory",
                unsigned(count), unsigned(linear));
  throw MachineFault(text);
}

// Comparing with the room left avoids linear + count, which could wrap. An empty range exactly at
// the end passes.
void Memory::check(uint32_t linear, uint32_t count) const {
  if (linear > MEMORY_SIZE || count > MEMORY_SIZE - linear) pastEnd(linear, count);
}

void Memory::readBlock(uint32_t linear, std::span<uint8_t> out) const {
  check(linear, uint32_t(out.size()));
  if (allMapped(linear, uint32_t(out.size()))) {
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + linear, out.size());
  } else {
    for (size_t i = 0; i < out.size(); ++i) out[i] = read8(linear + uint32_t(i));
  }
}

void Memory::writeBlock(uint32_t linear, std::span<const uint8_t> in) {
  check(linear, uint32_t(in.size()));
  if (allMapped(linear, uint32_t(in.size()))) {
    noteWrites(linear, uint32_t(in.size()));
    if (!in.empty()) std::memcpy(bytes_.data() + linear, in.data(), in.size());
  } else {
    // No noteWrites here, since write8 counts each byte itself.
    for (size_t i = 0; i < in.size(); ++i) write8(linear + uint32_t(i), in[i]);
  }
}

void Memory::fill(uint32_t linear, uint32_t count, uint8_t value) {
  check(linear, count);
  if (allMapped(linear, count)) {
    noteWrites(linear, count);
    if (count) std::memset(bytes_.data() + linear, value, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) write8(linear + i, value);
}

void Memory::move(uint32_t destination, uint32_t source, uint32_t count) {
  check(destination, count);
  check(source, count);
  if (allMapped(destination, count) && allMapped(source, count)) {
    noteWrites(destination, count);
    if (count) std::memmove(bytes_.data() + destination, bytes_.data() + source, count);
    return;
  }
  // The whole source is read before anything is written, so overlap is harmless; unmapped source
  // bytes arrive as FFh.
  std::vector<uint8_t> temp(count);
  readBlock(source, temp);
  writeBlock(destination, temp);
}

std::span<uint8_t> Memory::view(uint32_t linear, uint32_t count) {
  check(linear, count);
  // Counted when the view is taken; later stores through the span add nothing.
  noteWrites(linear, count);
  return {bytes_.data() + linear, count};
}

std::span<const uint8_t> Memory::view(uint32_t linear, uint32_t count) const {
  check(linear, count);
  return {bytes_.data() + linear, count};
}

}  // namespace pc
