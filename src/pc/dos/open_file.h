#pragma once
// An entry of DOS's system file table: what a handle leads to. Handles of a
// process (its job file table in the PSP) hold indexes into this table.

#include <cstdint>
#include <string>

#include "pc/dos/dos_name.h"

namespace pc {

inline constexpr uint8_t ACCESS_READ = 0;
inline constexpr uint8_t ACCESS_WRITE = 1;
inline constexpr uint8_t ACCESS_READ_WRITE = 2;

struct OpenFile {
  bool used = false;
  DeviceKind device = DeviceKind::NONE;  // NONE: a disk file on drive C:
  int fd = -1;                           // host descriptor of a disk file
  uint8_t access = ACCESS_READ_WRITE;
  uint16_t handles = 0;   // job file table entries that lead here
  int crashRemoval = -1;  // its slot in pc::crash_removal, -1 for none
};

inline constexpr uint16_t SYSTEM_FILE_COUNT = 40;

}  // namespace pc
