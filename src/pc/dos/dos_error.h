#pragma once
// DOS error codes as int 21h returns them in AX with the carry flag set, and
// the critical-error codes handed to int 24h in the low byte of DI.

#include <cstdint>

namespace pc {

inline constexpr uint16_t DOS_OK = 0;
inline constexpr uint16_t DOS_INVALID_FUNCTION = 1;
inline constexpr uint16_t DOS_FILE_NOT_FOUND = 2;
inline constexpr uint16_t DOS_PATH_NOT_FOUND = 3;
inline constexpr uint16_t DOS_TOO_MANY_OPEN_FILES = 4;
inline constexpr uint16_t DOS_ACCESS_DENIED = 5;
inline constexpr uint16_t DOS_INVALID_HANDLE = 6;
inline constexpr uint16_t DOS_MCB_DESTROYED = 7;
inline constexpr uint16_t DOS_INSUFFICIENT_MEMORY = 8;
inline constexpr uint16_t DOS_INVALID_BLOCK = 9;
inline constexpr uint16_t DOS_INVALID_ACCESS = 12;
inline constexpr uint16_t DOS_INVALID_DRIVE = 15;
inline constexpr uint16_t DOS_NO_MORE_FILES = 18;
inline constexpr uint16_t DOS_SEEK_ERROR = 25;
inline constexpr uint16_t DOS_SHARING_VIOLATION = 32;
inline constexpr uint16_t DOS_FILE_EXISTS = 80;
inline constexpr uint16_t DOS_FAIL_ON_INT24 = 83;

inline constexpr uint8_t CRITICAL_WRITE_PROTECT = 0x00;
inline constexpr uint8_t CRITICAL_NOT_READY = 0x02;
inline constexpr uint8_t CRITICAL_WRITE_FAULT = 0x0A;
inline constexpr uint8_t CRITICAL_READ_FAULT = 0x0B;
inline constexpr uint8_t CRITICAL_GENERAL_FAILURE = 0x0C;

}  // namespace pc
