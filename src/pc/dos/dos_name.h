#pragma once
// File names on drive C:. A name is an optional "C:", an optional root
// backslash and one 8.3 name; drive C: has no subdirectories, so any other
// directory, "..", or another drive is refused. Names come out upper case.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

struct DosName {
  uint16_t error = 0;  // 0, 2 (file not found: a bad name) or 3 (path not found)
  std::string name;    // "NAME.EXT" or "NAME", upper case
};

DosName ParseDosName(std::string_view text);

// The character devices a name can open, whatever its extension.
enum class DeviceKind : uint8_t { NONE, CON, NUL, AUX, PRN, EMS };
DeviceKind DeviceByName(std::string_view dosName);

// Upper-cases ASCII letters only (code page 437 bytes above 7Fh stay).
std::string UpperAscii(std::string_view text);
inline char UpperAsciiChar(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

}  // namespace pc
