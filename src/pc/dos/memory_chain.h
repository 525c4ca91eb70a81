#pragma once
// DOS memory blocks: the chain of memory control blocks in the machine's
// memory. Each MCB is one paragraph before its block: 'M' (or 'Z' for the
// last), the owner's PSP segment (0 = free), the size in paragraphs, and the
// owner's name at offset 8. Allocation is first fit; free neighbours merge.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "pc/memory.h"

namespace pc {

struct MemoryBlock {
  uint16_t segment = 0;  // the block itself (its MCB is one paragraph lower)
  uint16_t owner = 0;    // PSP segment, 0 = free
  uint16_t size = 0;     // paragraphs
};

struct BlockResult {
  uint16_t error = 0;    // 0 or a DOS error code
  uint16_t segment = 0;  // the block allocated
  uint16_t largest = 0;  // on error 8: the most paragraphs that could be had
};

class MemoryChain {
 public:
  explicit MemoryChain(Memory& memory) : memory_(memory) {}

  // One free block from the first MCB up to `topSegment` (end of conventional memory).
  void init(uint16_t firstMcb, uint16_t topSegment);

  BlockResult allocate(uint16_t paragraphs, uint16_t owner);
  uint16_t free(uint16_t segment);
  BlockResult resize(uint16_t segment, uint16_t paragraphs);
  BlockResult largestFree();
  // Frees every block the PSP owns (a process ends).
  void freeOwnedBy(uint16_t owner);
  void setName(uint16_t segment, std::string_view name);
  void setOwner(uint16_t segment, uint16_t owner);
  // Told of every run of paragraphs that stops belonging to a block (freed,
  // or cut off a block that shrinks).
  using ReleaseListener = std::function<void(uint16_t segment, uint16_t paragraphs)>;
  void setReleaseListener(ReleaseListener listener) { released_ = std::move(listener); }

  // The blocks in address order; empty when the chain is damaged.
  std::vector<MemoryBlock> blocks();

 private:
  struct Mcb {
    uint16_t seg = 0;
    uint8_t signature = 0;
    uint16_t owner = 0;
    uint16_t size = 0;
  };
  Mcb read(uint16_t seg) const;
  void write(const Mcb& mcb);
  // Walks the chain, merging runs of free blocks; false when it is damaged.
  bool walk(std::vector<Mcb>& out);
  // Shrinks the block to `paragraphs`, making the rest a free block after it.
  void split(Mcb& mcb, uint16_t paragraphs);

  void released(uint16_t segment, uint16_t paragraphs) {
    if (released_ && paragraphs) released_(segment, paragraphs);
  }

  Memory& memory_;
  ReleaseListener released_;
  uint16_t first_ = 0;
  uint16_t top_ = 0;
};

}  // namespace pc
