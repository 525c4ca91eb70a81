#pragma once
// Where DOS keeps itself in the machine's memory: its data and native
// routines from segment 0070h, its own PSP, then the first memory control block.

#include <cstdint>

namespace pc {

inline constexpr uint16_t DOS_SEGMENT = 0x0070;
// Offsets inside DOS_SEGMENT.
inline constexpr uint16_t DOS_CRITICAL_ERROR_FLAG = 0x0010;  // the byte just before InDOS
inline constexpr uint16_t DOS_INDOS_FLAG = 0x0011;
inline constexpr uint16_t DOS_DEVICE_HEADER = 0x0020;  // the block device handed to int 24h
// Function 52h's list of lists; the word before it is the first MCB's segment.
inline constexpr uint16_t DOS_LIST_OF_LISTS = 0x0030;
inline constexpr uint16_t DOS_ROUTINES = 0x0040;  // native routines, one every 6 bytes
// DOS's own process: the parent of the first program, current before it starts.
inline constexpr uint16_t SYSTEM_PSP_SEGMENT = 0x0090;
inline constexpr uint16_t FIRST_MCB_SEGMENT = 0x00A0;

inline constexpr uint16_t PARAGRAPH_BYTES = 16;

}  // namespace pc
