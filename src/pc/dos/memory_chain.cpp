/*
 * Keeps the chain of memory blocks in the machine's own memory, where running programs can
 * overwrite it. For that reason allocating, freeing, resizing and listing each start with a walk
 * that checks the chain from first_ to top_ and merges free neighbours. They then work on the
 * copied entries and write back what they change. init has to set the two bounds and the first
 * block before anything else is called.
 */
#include "pc/dos/memory_chain.h"

#include <algorithm>

#include "pc/dos/dos_error.h"

namespace pc {

namespace {
constexpr uint8_t MCB_MIDDLE = 'M';
constexpr uint8_t MCB_LAST = 'Z';
constexpr uint16_t MCB_NAME = 8;
constexpr uint16_t MCB_NAME_BYTES = 8;
}  // namespace

void MemoryChain::init(uint16_t firstMcb, uint16_t topSegment) {
  first_ = firstMcb;
  top_ = topSegment;
  // The size leaves out the MCB's own paragraph: from 0x0100 to 0xA000 the free block has 0x9EFF
  // paragraphs.
  write(Mcb{first_, MCB_LAST, 0, uint16_t(top_ - first_ - 1)});
  setName(uint16_t(first_ + 1), "");
}

MemoryChain::Mcb MemoryChain::read(uint16_t seg) const {
  const Far at{seg, 0};
  return Mcb{seg, memory_.read8(at), memory_.read16(at + 1), memory_.read16(at + 3)};
}

void MemoryChain::write(const Mcb& mcb) {
  const Far at{mcb.seg, 0};
  memory_.write8(at, mcb.signature);
  memory_.write16(at + 1, mcb.owner);
  memory_.write16(at + 3, mcb.size);
}

bool MemoryChain::walk(std::vector<Mcb>& out) {
  out.clear();
  // Held in 32 bits so that a damaged size runs past top_ and is caught, where 16 bits would wrap
  // to a low segment.
  uint32_t seg = first_;
  for (;;) {
    if (seg >= top_) return false;
    Mcb mcb = read(uint16_t(seg));
    if (mcb.signature != MCB_MIDDLE && mcb.signature != MCB_LAST) return false;
    const uint32_t end = seg + 1 + mcb.size;
    if (end > top_) return false;
    // A free block swallows the free blocks that follow it.
    while (mcb.owner == 0 && mcb.signature == MCB_MIDDLE) {
      const Mcb next = read(uint16_t(seg + 1 + mcb.size));
      // A bad signature only ends the merging here; the outer loop reaches that MCB next and
      // reports the damage.
      if (next.owner != 0 || (next.signature != MCB_MIDDLE && next.signature != MCB_LAST)) break;
      // The swallowed MCB's paragraph becomes usable too: free blocks of 10 and 5 merge into one
      // of 16.
      const uint32_t merged = uint32_t{mcb.size} + 1 + next.size;
      if (seg + 1 + merged > top_) return false;
      mcb.size = uint16_t(merged);
      mcb.signature = next.signature;
      write(mcb);
    }
    out.push_back(mcb);
    if (mcb.signature == MCB_LAST) return true;
    seg += 1 + mcb.size;
  }
}

// Needs `paragraphs` to be no more than the block's size. Cutting a block at 0x1000 from 0x20 to 8
// paragraphs puts the new MCB at 0x1009 with 0x17. When the size already fits nothing is written,
// so callers write the block themselves.
void MemoryChain::split(Mcb& mcb, uint16_t paragraphs) {
  if (mcb.size == paragraphs) return;
  // Takes the old signature before the block becomes a middle one, so the end of the chain moves
  // to the rest.
  const Mcb rest{uint16_t(mcb.seg + 1 + paragraphs), mcb.signature, 0,
                 uint16_t(mcb.size - paragraphs - 1)};
  mcb.signature = MCB_MIDDLE;
  mcb.size = paragraphs;
  write(rest);
  write(mcb);
}

BlockResult MemoryChain::allocate(uint16_t paragraphs, uint16_t owner) {
  std::vector<Mcb> chain;
  if (!walk(chain)) return {DOS_MCB_DESTROYED, 0, 0};
  uint16_t largest = 0;
  for (Mcb& mcb : chain) {
    if (mcb.owner != 0) continue;
    if (mcb.size >= paragraphs) {
      split(mcb, paragraphs);  // a rest of zero paragraphs is still a block
      mcb.owner = owner;
      write(mcb);
      return {DOS_OK, uint16_t(mcb.seg + 1), 0};
    }
    largest = std::max(largest, mcb.size);
  }
  return {DOS_INSUFFICIENT_MEMORY, 0, largest};
}

uint16_t MemoryChain::free(uint16_t segment) {
  std::vector<Mcb> chain;
  if (!walk(chain)) return DOS_MCB_DESTROYED;
  for (Mcb& mcb : chain) {
    if (mcb.seg + 1 != segment) continue;
    if (mcb.owner == 0) return DOS_OK;
    mcb.owner = 0;
    write(mcb);
    // Reported before the merge, while the size is still that of the freed block alone.
    released(segment, mcb.size);
    walk(chain);  // merges it with its free neighbours
    return DOS_OK;
  }
  return DOS_INVALID_BLOCK;
}

BlockResult MemoryChain::resize(uint16_t segment, uint16_t paragraphs) {
  std::vector<Mcb> chain;
  if (!walk(chain)) return {DOS_MCB_DESTROYED, 0, 0};
  for (size_t i = 0; i < chain.size(); ++i) {
    Mcb& mcb = chain[i];
    if (mcb.seg + 1 != segment) continue;
    if (mcb.owner == 0) return {DOS_INVALID_BLOCK, 0, 0};
    // The walk has merged free runs, so one free block at most follows. A block of 4 before a free
    // 10 has room for 15, counting the MCB between them.
    uint32_t room = mcb.size;
    const bool nextFree = i + 1 < chain.size() && chain[i + 1].owner == 0;
    if (nextFree) room += 1 + chain[i + 1].size;
    if (paragraphs > room) return {DOS_INSUFFICIENT_MEMORY, 0, uint16_t(room)};
    if (paragraphs > mcb.size) {
      // Growing takes the whole neighbour and lets split give back the surplus: from 4 to 6 with
      // room for 15 leaves a free block of 8.
      mcb.size = uint16_t(room);
      mcb.signature = chain[i + 1].signature;
    } else {
      // The run includes the paragraph that is about to hold the rest's MCB. An unchanged size
      // gives a run of zero, which is not reported.
      released(uint16_t(segment + paragraphs), uint16_t(mcb.size - paragraphs));
    }
    split(mcb, paragraphs);
    // Needed when growth uses all the room, as split then writes nothing.
    write(mcb);
    walk(chain);  // a shrink's rest merges with a free block after it
    return {DOS_OK, segment, 0};
  }
  return {DOS_INVALID_BLOCK, 0, 0};
}

BlockResult MemoryChain::largestFree() {
  std::vector<Mcb> chain;
  if (!walk(chain)) return {DOS_MCB_DESTROYED, 0, 0};
  uint16_t largest = 0;
  for (const Mcb& mcb : chain)
    if (mcb.owner == 0) largest = std::max(largest, mcb.size);
  return {DOS_OK, 0, largest};
}

void MemoryChain::freeOwnedBy(uint16_t owner) {
  std::vector<Mcb> chain;
  if (!walk(chain)) return;
  for (Mcb& mcb : chain) {
    if (mcb.owner != owner) continue;
    mcb.owner = 0;
    write(mcb);
    released(uint16_t(mcb.seg + 1), mcb.size);
  }
  // Merging waits until the loop is done, so the copied entries still match the chain while blocks
  // are being freed.
  walk(chain);
}

void MemoryChain::setName(uint16_t segment, std::string_view name) {
  const Far at{uint16_t(segment - 1), MCB_NAME};
  // Longer names are cut at eight bytes and shorter ones filled with zeros, which clears an
  // earlier name.
  for (uint16_t i = 0; i < MCB_NAME_BYTES; ++i)
    memory_.write8(at + i, i < name.size() ? uint8_t(name[i]) : 0);
}

void MemoryChain::setOwner(uint16_t segment, uint16_t owner) {
  // Writes straight to the MCB without a walk, so `segment` must be the start of an existing
  // block.
  memory_.write16(Far{uint16_t(segment - 1), 1}, owner);
}

std::vector<MemoryBlock> MemoryChain::blocks() {
  std::vector<Mcb> chain;
  std::vector<MemoryBlock> out;
  if (!walk(chain)) return out;
  for (const Mcb& mcb : chain) out.push_back({uint16_t(mcb.seg + 1), mcb.owner, mcb.size});
  return out;
}

}  // namespace pc
