/*
 * Turns a KeptImage into a self-describing run of bytes and back: a header, then the record's raw
 * memory. Decoding tests mark, header length, version and size, body length and CRC in that order,
 * and copies only when all pass, so a refused file leaves the caller's image untouched.
 */
#include "lifecycle/kept_state.h"

#include <boost/crc.hpp>
#include <cstring>
#include <string_view>

namespace lifecycle {

namespace {

// The header: a mark, the version, the image's size and its CRC-32, each word
// little-endian as the machine and its host are.
constexpr std::string_view MARK = "TALLYPOP state\r\n\x1A";
// 17 mark bytes and three words make 29: version at 17, size at 21, CRC at 25.
constexpr size_t HEADER_BYTES = MARK.size() + 3 * sizeof(uint32_t);

uint32_t Crc32(std::span<const uint8_t> bytes) {
  boost::crc_32_type crc;
  crc.process_bytes(bytes.data(), bytes.size());
  return crc.checksum();
}

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(word >> (8 * i)));
}

uint32_t WordAt(std::span<const uint8_t> bytes, size_t at) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= uint32_t(bytes[at + size_t(i)]) << (8 * i);
  return word;
}

}  // namespace

std::vector<uint8_t> EncodeKeptImage(const KeptImage& image) {
  const auto* first = reinterpret_cast<const uint8_t*>(&image);
  const std::span<const uint8_t> body(first, sizeof image);
  std::vector<uint8_t> out(MARK.begin(), MARK.end());
  out.reserve(HEADER_BYTES + body.size());
  PutWord(out, KEPT_IMAGE_VERSION);
  PutWord(out, uint32_t(body.size()));
  PutWord(out, Crc32(body));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::string DecodeKeptImage(std::span<const uint8_t> bytes, KeptImage& image) {
  if (bytes.size() < MARK.size() || std::memcmp(bytes.data(), MARK.data(), MARK.size()) != 0)
    return "not a state file of TALLYPOP";
  if (bytes.size() < HEADER_BYTES) return "damaged: cut short in its header";
  const uint32_t version = WordAt(bytes, MARK.size());
  const uint32_t size = WordAt(bytes, MARK.size() + 4);
  // Tested before the length and the CRC, so an intact image of another layout is reported as
  // another version, not as damage.
  if (version != KEPT_IMAGE_VERSION || size != sizeof(KeptImage))
    return "written by another version of TALLYPOP";
  const std::span<const uint8_t> body = bytes.subspan(HEADER_BYTES);
  // Extra bytes are refused as well as missing ones.
  if (body.size() != size)
    return "damaged: " + std::to_string(body.size()) + " bytes where " + std::to_string(size) +
           " were written";
  if (Crc32(body) != WordAt(bytes, MARK.size() + 8)) return "damaged: its check does not match";
  std::memcpy(static_cast<void*>(&image), body.data(), sizeof image);
  return {};
}

}  // namespace lifecycle
