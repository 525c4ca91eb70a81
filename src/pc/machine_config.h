#pragma once
// What kind of PC to build: adapter, memory sizes, devices, time.

#include <cstdint>
#include <string>

namespace pc {

// VGA and EGA answer the EGA-class BIOS queries; CGA does not and wants the
// retrace wait; MDA is the monochrome adapter at B000h.
enum class Adapter : uint8_t { VGA, EGA, CGA, MDA };

// Virtual time moves only when every task halts (tests); real time follows the
// host's monotonic clock (the program).
enum class TimeMode : uint8_t { VIRTUAL, REAL };

struct MachineConfig {
  Adapter adapter = Adapter::VGA;
  uint16_t conventionalKiB = 640;
  bool enhancedKeyboard = true;
  bool mouse = true;
  // The mouse driver paints its text pointer into video memory, as a PC's does. A
  // host that shows its own pointer (the terminal) turns this off: the driver then
  // keeps position, buttons and the show count for programs but paints no cell.
  bool mousePointerPainted = true;
  uint16_t emsKiB = 0;        // 0: no expanded memory manager
  uint8_t emsVersion = 0x40;  // BCD, as function 46h reports it
  uint8_t dosMajor = 3;
  uint8_t dosMinor = 30;
  TimeMode time = TimeMode::VIRTUAL;
  std::string driveC;             // host directory behind drive C:; empty: the current directory
  std::string dataDir;            // where reads of a name missing on C: fall back to
  uint64_t driveCQuotaBytes = 0;  // drive C: holds at most this much; 0: no limit
  bool driveCWriteProtected = false;  // writes to drive C: meet a write-protect error
  std::string lpt1;                   // host file or device behind LPT1; empty: no printer
};

}  // namespace pc
