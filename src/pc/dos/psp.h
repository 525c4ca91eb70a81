#pragma once
// The program segment prefix: the 256 bytes in front of every program.

#include <cstdint>

namespace pc {

inline constexpr uint16_t PSP_PARAGRAPHS = 0x10;
inline constexpr uint16_t PSP_INT20 = 0x00;       // CD 20
inline constexpr uint16_t PSP_MEMORY_TOP = 0x02;  // first segment past the program's block
inline constexpr uint16_t PSP_TERMINATE = 0x0A;   // int 22h at start
inline constexpr uint16_t PSP_CTRL_C = 0x0E;      // int 23h at start
inline constexpr uint16_t PSP_CRITICAL = 0x12;    // int 24h at start
inline constexpr uint16_t PSP_PARENT = 0x16;
inline constexpr uint16_t PSP_HANDLES = 0x18;  // job file table: SFT index per handle
inline constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
inline constexpr uint16_t PSP_HANDLE_COUNT = 0x32;
inline constexpr uint16_t PSP_HANDLE_POINTER = 0x34;
inline constexpr uint16_t PSP_DOS_CALL = 0x50;  // CD 21 CB
inline constexpr uint16_t PSP_TAIL = 0x80;      // length byte, text, CR
inline constexpr uint16_t PSP_TAIL_MAX = 126;

inline constexpr uint16_t HANDLE_COUNT = 20;
inline constexpr uint8_t HANDLE_UNUSED = 0xFF;

}  // namespace pc
