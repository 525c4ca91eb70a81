/*
 * Turns the text a program passes as a file name into one upper-case 8.3 name or a DOS error code,
 * and tells which names mean a character device. ParseDosName peels off drive and root before
 * checking base and extension separately. DeviceByName compares exactly, so it relies on getting a
 * name already in upper case.
 */
#include "pc/dos/dos_name.h"

#include <array>
#include <cstring>

#include "pc/dos/dos_error.h"

namespace pc {

namespace {

constexpr size_t BASE_MAX = 8;
constexpr size_t EXTENSION_MAX = 3;

// Takes an unsigned char because a plain char may be signed, which would make bytes from 80h up
// fail as negative numbers.
bool validNameChar(unsigned char c) {
  if (c >= 0x80) return true;
  if (c < 0x21) return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

bool validPart(std::string_view part, size_t max) {
  if (part.size() > max) return false;
  for (char c : part)
    if (!validNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

struct Device {
  const char* name;
  DeviceKind kind;
};
constexpr std::array<Device, 5> DEVICES{{
    {"CON", DeviceKind::CON},
    {"NUL", DeviceKind::NUL},
    {"AUX", DeviceKind::AUX},
    {"PRN", DeviceKind::PRN},
    {"EMMXXXX0", DeviceKind::EMS},
}};

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAsciiChar(c);
  return out;
}

// "c:/./read.me" loses the drive, then an empty part and ".", and comes out as "READ.ME".
DosName ParseDosName(std::string_view text) {
  std::string path = UpperAscii(text);
  for (char& c : path)
    if (c == '/') c = '\\';
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C') return {DOS_PATH_NOT_FOUND, {}};
    rest.remove_prefix(2);
  }
  // Every directory part must name the root itself ("\" or ".").
  for (size_t slash = rest.find('\\'); slash != std::string_view::npos; slash = rest.find('\\')) {
    const std::string_view dir = rest.substr(0, slash);
    if (!dir.empty() && dir != ".") return {DOS_PATH_NOT_FOUND, {}};
    rest.remove_prefix(slash + 1);
  }
  if (rest.empty() || rest == "." || rest == "..") return {DOS_PATH_NOT_FOUND, {}};
  // The split is at the first dot. "A.B.C" leaves "B.C" as extension and fails on its dot;
  // "README." passes as "README".
  const size_t dot = rest.find('.');
  std::string_view base = rest.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : rest.substr(dot + 1);
  if (base.empty() || !validPart(base, BASE_MAX) || !validPart(extension, EXTENSION_MAX))
    return {DOS_FILE_NOT_FOUND, {}};
  std::string name(base);
  if (!extension.empty()) {
    name.push_back('.');
    name.append(extension);
  }
  return {DOS_OK, name};
}

DeviceKind DeviceByName(std::string_view dosName) {
  const std::string_view base = dosName.substr(0, dosName.find('.'));
  for (const Device& device : DEVICES)
    if (base == device.name) return device.kind;
  return DeviceKind::NONE;
}

}  // namespace pc
