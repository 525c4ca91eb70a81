#pragma once
// Parking the swap area in expanded memory. The area is cut into K = P - 1
// chunks of 16 KiB; asleep, logical pages 1 to K hold the application's
// chunks, popped up, pages 0 to K - 1 hold the interrupted program's. One
// spare page lets every chunk move out before the next moves in, all through
// physical page 0 of the page frame, with the handle's page map saved around
// each exchange so that a program using expanded memory keeps its mapping.
// Any error of the manager but "busy" ends in FatalSwapError.

#include "kernel/kernel_core.h"

namespace kernel {

inline constexpr uint16_t EMS_PAGE_PARAGRAPHS = 1024;
// How often a request the manager calls busy (82h) is made again.
inline constexpr int EMS_BUSY_RETRIES = 1000;

constexpr uint16_t EmsPagesFor(uint16_t swapParagraphs) {
  return uint16_t(swapParagraphs / EMS_PAGE_PARAGRAPHS + 2);
}

class EmsSwap {
 public:
  explicit EmsSwap(KernelCore& core) : core_(core) {}

  // Allocates P pages and copies the application's chunks into pages 1 to K.
  void InitialCopy();
  void ExchangeIn();
  void ExchangeOut();
  void Release();

 private:
  pc::Regs Call(uint16_t ax, pc::Regs regs = {});
  void Map(uint16_t logical);
  enum class Direction : uint8_t { TO_PAGE, TO_CHUNK };
  void Copy(uint16_t chunk, Direction direction);
  uint16_t Chunks() const { return uint16_t(core_.data.swap.emsPages - 1); }

  KernelCore& core_;
};

}  // namespace kernel
