// A screen image file of any bytes loaded as the window store, then a sequence of
// store operations on it: nothing outside the store (as large as its size word ever
// says, and at least the loaded images) and the text video memory changes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/device_context.h"
#include "devices/screen_services.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pc.h"
#include "lifecycle/screen_image_file.h"

namespace {

constexpr uint16_t STORE_SEG = 0x3000;
constexpr uint32_t STORE_START = STORE_SEG * 16u;
constexpr uint32_t LOADED_BYTES = lifecycle::WINDOW_IMAGE_WORDS * 2u;
constexpr uint32_t VIDEO_START = 0xB8000;
constexpr size_t OP_BYTES = 9;
constexpr uint8_t FILL = 0xA5;  // the store's segment before each input

// Every byte below the text video memory but the store's segment and the scratch area
// the device services own (the machine's own stacks live above, in the ROM area).
constexpr uint32_t SCRATCH = fuzz::DATA_SEG * 16u + fuzz::SCRATCH_OFF;
constexpr uint32_t OUTSIDE[][2] = {{0, SCRATCH},
                                   {SCRATCH + devices::DEVICE_AREA_BYTES, STORE_START},
                                   {STORE_START + 0x10000, VIDEO_START}};

// Nothing runs on the machine between inputs, so memory outside the store stays as it
// was before the first one: each input is compared with that one image, with no copy
// of its own.
const std::vector<uint8_t>& OutsideBefore(const pc::Memory& memory) {
  static const std::vector<uint8_t> image = [&] {
    const std::span<const uint8_t> bytes = memory.view(0, VIDEO_START);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }();
  return image;
}

// The first address outside the store whose byte changed, or VIDEO_START.
uint32_t FirstChangedOutside(const pc::Memory& memory) {
  const std::vector<uint8_t>& before = OutsideBefore(memory);
  for (const auto& range : OUTSIDE) {
    const std::span<const uint8_t> now = memory.view(range[0], range[1] - range[0]);
    if (std::memcmp(now.data(), before.data() + range[0], now.size()) == 0) continue;
    const auto diff = std::mismatch(now.begin(), now.end(), before.begin() + range[0]);
    return range[0] + uint32_t(diff.first - now.begin());
  }
  return VIDEO_START;
}

// The first byte from `from` on in the store's segment that is not the fill, or 10000h.
uint32_t FirstUnfilled(std::span<const uint8_t> segment, uint32_t from) {
  static const std::vector<uint8_t> fill(0x10000, FILL);
  if (from >= segment.size() ||
      std::memcmp(segment.data() + from, fill.data(), segment.size() - from) == 0)
    return 0x10000;
  return uint32_t(
      std::find_if(segment.begin() + from, segment.end(), [](uint8_t b) { return b != FILL; }) -
      segment.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzPc machine("store");
  if (size < 2) return 0;
  const size_t imageBytes = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string_view image(reinterpret_cast<const char*>(data + 2), imageBytes);
  // Many inputs differ only in their operations; the loader only reads the file, so
  // the one written last still holds the image when it is the same.
  static std::string written;
  static bool fileWritten = false;
  if (!fileWritten || image != written) {
    machine.writeFile("TALLYPOP.SCR", image);
    written.assign(image);
    fileWritten = true;
  }
  pc::Memory& memory = machine.pc.m.memory();
  OutsideBefore(memory);
  memory.fill(STORE_START, 0x10000, FILL);

  uint16_t bytesRead = 0;
  const int16_t loaded = lifecycle::LoadScreenImage(machine.dev.files(), "TALLYPOP.SCR", memory,
                                                    pc::Far{STORE_SEG, 0}, bytesRead);
  FUZZ_CHECK(loaded == 0 &&
             bytesRead == std::min<size_t>(imageBytes, lifecycle::WINDOW_IMAGE_BYTES));
  std::span<const uint8_t> segment = std::as_const(memory).view(STORE_START, 0x10000);
  FUZZ_CHECK(FirstUnfilled(segment, LOADED_BYTES) == 0x10000);

  uint32_t extent = std::max<uint32_t>(LOADED_BYTES, memory.read16(STORE_START));
  const uint8_t* op = data + 2 + imageBytes;
  const uint8_t* end = data + size;
  for (; end - op >= static_cast<ptrdiff_t>(OP_BYTES); op += OP_BYTES) {
    const auto signedByte = [](uint8_t b) { return static_cast<int16_t>(static_cast<int8_t>(b)); };
    const int16_t operation = op[0] % 6;
    const int16_t page = operation == devices::STORE_SHRINK ? int16_t(op[1] | (op[2] << 8))
                                                            : int16_t(op[1] % 10) - 1;
    const int16_t top = signedByte(op[3]) % 30, left = signedByte(op[4]) % 90;
    const int16_t bottom = signedByte(op[5]) % 30, right = signedByte(op[6]) % 90;
    const int16_t window = signedByte(op[7]) % 20;
    const int16_t style = operation == devices::STORE_MAKE ? int16_t(op[8] << 8) : op[8] % 4;
    int16_t status = -1;
    machine.dev.screen().WindowStore(0x1F, STORE_SEG, operation, page, top, left, bottom, right,
                                     window, style, status);
    FUZZ_CHECK(status >= 0);
    extent = std::max<uint32_t>(extent, memory.read16(STORE_START));
  }
  // Beyond the store's extent inside its segment nothing was written either.
  const uint32_t unfilled = FirstUnfilled(segment, std::max(extent, LOADED_BYTES));
  FUZZ_CHECK_TEXT(unfilled == 0x10000,
                  "store byte " + std::to_string(unfilled) + " of " + std::to_string(extent));
  const uint32_t changed = FirstChangedOutside(memory);
  FUZZ_CHECK_TEXT(changed == VIDEO_START, "byte " + std::to_string(changed));
  return 0;
}
