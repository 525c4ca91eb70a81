#pragma once
// What the setting entries fill in, and what the program entry records about
// the machine before the application runs.

#include <array>
#include <cstdint>

#include "pc/far.h"

namespace kernel {

enum class ParkingMode : uint8_t { EXPANDED_MEMORY, DISK, CONVENTIONAL_MEMORY };

inline constexpr int RESIDENT_NAME_CHARS = 16;
inline constexpr int SWAP_NAME_BYTES = 72;
inline constexpr uint32_t VECTOR_TABLE_BYTES = 1024;
inline constexpr uint32_t VECTOR_EXTRA_AT = 0x501;
inline constexpr uint32_t VECTOR_EXTRA_BYTES = 33;

// A copy of the interrupt vector table and of the 33 bytes at 0000:0501.
struct VectorSet {
  std::array<uint8_t, VECTOR_TABLE_BYTES> vectors{};
  std::array<uint8_t, VECTOR_EXTRA_BYTES> extra{};
};

struct MouseHandlerRecord {
  pc::Far handler{};
  uint16_t eventMask = 0;
};

struct KernelSettings {
  uint16_t imageEnd = 0;  // paragraphs from the application's data segment
  uint16_t screenAreaWords = 0;
  uint16_t screenAreaSegment = 0;
  bool screenAreaSet = false;
  bool keepScreen = false;
  std::array<char, RESIDENT_NAME_CHARS + 2> residentName{};  // name, blank, '$'
  uint16_t residentId = 0;
  std::array<char, 2> swapFileTag{};
  bool reuseSwapFiles = false;
  ParkingMode parking = ParkingMode::EXPANDED_MEMORY;
  std::array<char, SWAP_NAME_BYTES> foregroundSwapFile{};
  std::array<char, SWAP_NAME_BYTES> appSwapFile{};
  bool installed = false;
};

struct StartRecords {
  uint16_t psp = 0;
  uint16_t dataSegment = 0;
  bool noRetrace = false;
  pc::Far savedVector66{};
  bool mousePresent = false;
  MouseHandlerRecord startMouseHandler{};
  uint8_t dosMajor = 0;
  VectorSet startVectorSet{};
  uint16_t emsFrameSegment = 0;
  uint16_t emsTotalPages = 0;
  uint16_t emsFreePages = 0;
};

}  // namespace kernel
