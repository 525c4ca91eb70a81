#include "pc/memory.h"

#include <cstdio>
#include <cstring>

#include "pc/machine_fault.h"

namespace pc {

Memory::Memory()
    : bytes_(MEMORY_SIZE, 0),
      mapped_(PAGE_COUNT, true),
      writes_(MEMORY_SIZE >> WRITE_BLOCK_SHIFT, 0) {}

void Memory::noteWrites(uint32_t linear, uint32_t count) {
  if (count == 0) return;
  for (uint32_t block = linear >> WRITE_BLOCK_SHIFT;
       block <= (linear + count - 1) >> WRITE_BLOCK_SHIFT; ++block)
    ++writes_[block];
}

void Memory::setMapped(uint32_t linear, uint32_t count, bool mapped) {
  check(linear, count);
  if (count == 0) return;
  // Every page the range touches, also when it starts or ends inside one.
  for (uint32_t page = linear >> PAGE_SHIFT; page <= (linear + count - 1) >> PAGE_SHIFT; ++page)
    mapped_[page] = mapped;
}

bool Memory::allMapped(uint32_t linear, uint32_t count) const {
  if (count == 0) return true;
  for (uint32_t page = linear >> PAGE_SHIFT; page <= (linear + count - 1) >> PAGE_SHIFT; ++page)
    if (!mapped_[page]) return false;
  return true;
}

void Memory::check(uint32_t linear, uint32_t count) const {
  if (linear > MEMORY_SIZE || count > MEMORY_SIZE - linear) {
    char text[96];
    std::snprintf(text, sizeof text, "access of %u bytes at %05X is past the end of memory",
                  unsigned(count), unsigned(linear));
    throw MachineFault(text);
  }
}

uint8_t Memory::read8(uint32_t linear) const {
  check(linear, 1);
  return isMapped(linear) ? bytes_[linear] : 0xFF;
}

uint16_t Memory::read16(uint32_t linear) const {
  check(linear, 2);
  if (isMapped(linear) && isMapped(linear + 1))
    return uint16_t(bytes_[linear] | (bytes_[linear + 1] << 8));
  return uint16_t(read8(linear) | (read8(linear + 1) << 8));
}

uint32_t Memory::read32(uint32_t linear) const {
  check(linear, 4);
  return uint32_t{read16(linear)} | (uint32_t{read16(linear + 2)} << 16);
}

void Memory::write8(uint32_t linear, uint8_t value) {
  check(linear, 1);
  ++writes_[linear >> WRITE_BLOCK_SHIFT];
  if (isMapped(linear)) bytes_[linear] = value;
}

void Memory::write16(uint32_t linear, uint16_t value) {
  check(linear, 2);
  if (isMapped(linear) && isMapped(linear + 1)) {
    noteWrites(linear, 2);
    bytes_[linear] = uint8_t(value);
    bytes_[linear + 1] = uint8_t(value >> 8);
    return;
  }
  write8(linear, uint8_t(value));
  write8(linear + 1, uint8_t(value >> 8));
}

void Memory::write32(uint32_t linear, uint32_t value) {
  check(linear, 4);  // a write that straddles the end changes nothing
  write16(linear, uint16_t(value));
  write16(linear + 2, uint16_t(value >> 16));
}

uint32_t Memory::readFarPacked(Far at) const {
  // A far pointer is stored offset first, then segment.
  return (uint32_t{read16(at.linear() + 2)} << 16) | read16(at.linear());
}

void Memory::writeFar(Far at, Far value) {
  write16(at.linear(), value.off);
  write16(at.linear() + 2, value.seg);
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
  std::vector<uint8_t> temp(count);
  readBlock(source, temp);
  writeBlock(destination, temp);
}

std::span<uint8_t> Memory::view(uint32_t linear, uint32_t count) {
  check(linear, count);
  noteWrites(linear, count);
  return {bytes_.data() + linear, count};
}

std::span<const uint8_t> Memory::view(uint32_t linear, uint32_t count) const {
  check(linear, count);
  return {bytes_.data() + linear, count};
}

}  // namespace pc
