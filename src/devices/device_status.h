#pragma once
// Status codes of the file and printer services (DeviceStatus). 1..12 are the
// device error codes of a critical error; 256 + e is DOS error e.

#include <cstdint>

namespace devices {

inline constexpr int16_t STATUS_OK = 0;
inline constexpr int16_t STATUS_BAD_MODE = 1;       // OpenCloseFile: mode above 3
inline constexpr int16_t STATUS_BAD_OPERATION = 3;  // TransferBlock: unknown operation
inline constexpr int16_t STATUS_NO_LINE_END = 8;    // ReadLine: no CR LF in the buffer
inline constexpr int16_t STATUS_SHORT_WRITE = 10;   // WriteLine, CloseLineOutput: disk full
inline constexpr int16_t STATUS_END_OF_FILE = 11;   // ReadLine
inline constexpr int16_t STATUS_DOS_BASE = 256;     // + DOS error code
inline constexpr int16_t STATUS_FILE_NOT_FOUND = 258;
inline constexpr int16_t STATUS_PATH_NOT_FOUND = 259;
inline constexpr int16_t STATUS_TOO_MANY_FILES = 260;
inline constexpr int16_t STATUS_ACCESS_DENIED = 261;
inline constexpr int16_t STATUS_WRITE_PROTECTED = 256 + 19;  // DOS error 19: write-protected disk

// PrinterStatus: the BIOS status byte with bits 4, 6 and 7 inverted, so that
// every set bit names a fault.
inline constexpr uint8_t PRINTER_TIME_OUT = 0x01;
inline constexpr uint8_t PRINTER_IO_ERROR = 0x08;
inline constexpr uint8_t PRINTER_NOT_SELECTED = 0x10;
inline constexpr uint8_t PRINTER_OUT_OF_PAPER = 0x20;
inline constexpr uint8_t PRINTER_NO_ACK = 0x40;
inline constexpr uint8_t PRINTER_BUSY = 0x80;
inline constexpr uint8_t PRINTER_FAULT_MASK = 0x2B;  // bits that stop printing
inline constexpr uint8_t PRINTER_INVERT = 0xD0;

}  // namespace devices
