#pragma once
// The status codes the expanded memory manager answers in AH.

#include <cstdint>
#include <string_view>

namespace pc {

enum class EmsStatus : uint8_t {
  OK = 0x00,
  INTERNAL_ERROR = 0x80,
  HARDWARE_ERROR = 0x81,
  BUSY = 0x82,
  INVALID_HANDLE = 0x83,
  UNDEFINED_FUNCTION = 0x84,
  NO_MORE_HANDLES = 0x85,
  CONTEXT_ERROR = 0x86,          // deallocating a handle whose page map is saved
  MORE_THAN_EXIST = 0x87,        // more pages asked for than the manager has in all
  MORE_THAN_FREE = 0x88,         // more pages asked for than are free
  ZERO_PAGES = 0x89,             // allocating no pages (refused before version 4.0)
  LOGICAL_OUT_OF_RANGE = 0x8A,   // logical page not owned by the handle
  PHYSICAL_OUT_OF_RANGE = 0x8B,  // physical page other than 0 to 3
  SAVE_AREA_FULL = 0x8C,
  ALREADY_SAVED = 0x8D,  // the handle's page map is already saved
  NOT_SAVED = 0x8E,      // restore without a saved page map
  UNDEFINED_SUBFUNCTION = 0x8F,
};

// A short description of a status, for messages and test output.
std::string_view emsStatusText(EmsStatus status);

}  // namespace pc
