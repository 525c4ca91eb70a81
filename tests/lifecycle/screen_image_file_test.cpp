/*
 * Writes CALCSCRN.CLR into a fresh directory that serves as drive C, loads it with LoadScreenImage
 * and looks at the status, the byte count and the memory around the buffer. Some tests then open
 * windows from the loaded store through the screen services, which needs a successful Load first.
 * The images are built by Store, with window lengths chosen to fit or to fall short.
 */
#include "lifecycle/screen_image_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "devices/device_fixture.h"
#include "devices/screen_services.h"

namespace lifecycle {
namespace {

constexpr uint16_t STORE_SEG = 0x3000;

class ScreenImageFileTest : public testing::Test {
 protected:
  // dir_ must stay declared before pc_: members are initialised in that order, and the machine's
  // configuration needs the directory.
  ScreenImageFileTest() : dir_(devices_test::FreshDirectory()), pc_(Config(dir_)) {}

  static pc::MachineConfig Config(const std::string& dir) {
    pc::MachineConfig config = devices_test::Config();
    config.driveC = dir;
    return config;
  }

  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ + "/CALCSCRN.CLR", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  int16_t Load() {
    return LoadScreenImage(pc_.dev.files(), "CALCSCRN.CLR", pc_.mem(), pc::Far{STORE_SEG, 0},
                           bytesRead_);
  }

  // Draws window k over the screen as each opening does.
  int16_t Open(int16_t k, int16_t right) {
    int16_t status = -1;
    pc_.dev.screen().WindowStore(0, STORE_SEG, devices::STORE_RESTORE, 0, 1, 8, 24, right, k, 0,
                                 status);
    return status;
  }

  std::string dir_;
  devices_test::DevicePc pc_;
  // Starts at a value no test expects, so the 0 after a missing file proves that the loader set
  // it.
  uint16_t bytesRead_ = 0xFFFF;
};

void PutWord(std::vector<uint8_t>& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A store of size bytes with five windows of the given lengths, one after another.
std::vector<uint8_t> Store(size_t fileBytes, std::vector<int> lengths) {
  // The caller gives five lengths and room for 24 bytes of directory plus their sum; nothing here
  // checks either.
  std::vector<uint8_t> bytes(fileBytes, 0);
  PutWord(bytes, 0, static_cast<int>(fileBytes));
  PutWord(bytes, 2, 5);
  int offset = 24;
  for (int k = 1; k <= 5; ++k) {
    PutWord(bytes, 4 * k, offset);
    PutWord(bytes, 4 * k + 2, lengths[k - 1]);
    // Steps by two to fill only the character bytes with the window's digit; the attributes stay
    // 0.
    for (int i = 0; i < lengths[k - 1]; i += 2) bytes[offset + i] = static_cast<uint8_t>('0' + k);
    offset += lengths[k - 1];
  }
  return bytes;
}

TEST_F(ScreenImageFileTest, AMissingFileReportsNotFound) {
  EXPECT_EQ(Load(), devices::STATUS_FILE_NOT_FOUND);
  EXPECT_EQ(bytesRead_, 0);
}

TEST_F(ScreenImageFileTest, AStoreWithinItsFirst11000BytesOpensEveryWindow) {
  WriteFile(Store(11000, {1584, 1584, 1632, 2448, 3120}));
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(bytesRead_, 11000);
  // Each window spans 24 rows from column 8, two bytes a cell: right edge 40 gives 33 * 24 * 2 =
  // 1584 bytes, and 72 gives 65 * 24 * 2 = 3120, matching the lengths above.
  const int16_t right[] = {40, 40, 41, 58, 72};
  for (int16_t k = 1; k <= 5; ++k) EXPECT_EQ(Open(k, right[k - 1]), 0) << k;
  EXPECT_EQ(pc_.mem().read8(pc::Far{STORE_SEG, 11000}), 0);  // the rest stays zero
}

TEST_F(ScreenImageFileTest, ASlotTooShortFailsAtTheFirstOpeningWithError3) {
  WriteFile(Store(11000, {1584, 1584, 1632, 2448, 3000}));
  // Loading succeeds although window 5 has 3000 bytes instead of 3120; the shortage shows only
  // when that window is opened.
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Open(4, 58), 0);
  EXPECT_EQ(Open(5, 72), devices::STORE_SLOT_TOO_SMALL);
}

TEST_F(ScreenImageFileTest, AFileLongerThanTheStoreIsReadOnlyAsFarAsTheStore) {
  std::vector<uint8_t> bytes = Store(10368 + 24, {1584, 1584, 1632, 2448, 3120});
  bytes.resize(12000, 0xEE);
  // Marks the first byte behind the 11264 that may be read; it must outlive the load, while 0xEE
  // at 11263 shows that the last allowed byte did arrive.
  pc_.mem().write8(pc::Far{STORE_SEG, 11264}, 0x55);
  WriteFile(bytes);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(bytesRead_, 11264);
  EXPECT_EQ(pc_.mem().read8(pc::Far{STORE_SEG, 11263}), 0xEE);
  EXPECT_EQ(pc_.mem().read8(pc::Far{STORE_SEG, 11264}), 0x55);
}

TEST_F(ScreenImageFileTest, TheBufferIsClearedWithinItsSegmentWhereItWrapsToTheStart) {
  // The buffer starts 4 KiB below the end of its segment: its clearing goes on at the
  // segment's start, not into the memory above it.
  constexpr uint16_t START = 0xF000;
  const uint32_t base = uint32_t{STORE_SEG} << 4;
  // Fills the whole segment with 0x77 and marks the byte just above it, so that any byte cleared
  // outside the buffer shows.
  pc_.mem().fill(base, 0x10000, 0x77);
  pc_.mem().write8(base + 0x10000, 0x66);
  WriteFile({1, 2, 3});
  EXPECT_EQ(LoadScreenImage(pc_.dev.files(), "CALCSCRN.CLR", pc_.mem(), pc::Far{STORE_SEG, START},
                            bytesRead_),
            0);
  EXPECT_EQ(bytesRead_, 3);
  // 4096 bytes fit between START and the segment's end; the remaining WRAPPED bytes are cleared
  // from offset 0, making WRAPPED - 1 the last zero and WRAPPED the first byte untouched.
  constexpr uint32_t WRAPPED = WINDOW_IMAGE_BYTES - (0x10000 - START);
  EXPECT_EQ(pc_.mem().read8(base + START), 1);
  EXPECT_EQ(pc_.mem().read8(base + START + 3), 0);
  EXPECT_EQ(pc_.mem().read8(base + 0xFFFF), 0);
  EXPECT_EQ(pc_.mem().read8(base + 0x10000), 0x66);
  EXPECT_EQ(pc_.mem().read8(base), 0);
  EXPECT_EQ(pc_.mem().read8(base + WRAPPED - 1), 0);
  EXPECT_EQ(pc_.mem().read8(base + WRAPPED), 0x77);
  EXPECT_EQ(pc_.mem().read8(base + START - 1), 0x77);
}

}  // namespace
}  // namespace lifecycle
