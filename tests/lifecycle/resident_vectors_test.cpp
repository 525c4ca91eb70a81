// What each side of a pop-up keeps: the interrupted program's vectors and the
// application's own come back to each, the byte at 0000:0504 is left to
// whoever wrote it last, and a swap file written over while the calculator
// is open ends in the swap error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

constexpr pc::Far HOST_VECTOR{0x1234, 0x5678};
constexpr pc::Far APP_VECTOR{0x4321, 0x8765};
constexpr uint32_t KEPT_BYTE = 0x504;

TEST(ResidentVectors, EachSideFindsTheVectorsItSet) {
  for (const char* option : {" EMS", " DOS"}) {
    SCOPED_TRACE(option);
    ResidentPc r;
    r.BootHost([&](HostIo& io) {
      io.Run("TALLYPOP", option);
      pc::Regs set;
      set.ds = HOST_VECTOR.seg;
      set.dx = HOST_VECTOR.off;
      io.Dos(0x2560, set);  // the host hooks a vector after TALLYPOP went to sleep
      for (;;) io.ReadLine();
    });
    const pc::Far appBefore = r.pc.m.vector(0x61);
    r.HotKey();
    ASSERT_TRUE(r.CalculatorShown());
    EXPECT_NE(r.pc.m.vector(0x60), HOST_VECTOR) << "the application runs with its own table";
    r.pc.m.setVector(0x61, APP_VECTOR);  // the application hooks one of its own
    r.Esc();
    EXPECT_EQ(r.pc.m.vector(0x60), HOST_VECTOR);
    EXPECT_EQ(r.pc.m.vector(0x61), appBefore);
    r.HotKey();
    EXPECT_EQ(r.pc.m.vector(0x61), APP_VECTOR) << "still hooked at its next pop-up";
    r.Esc();
    EXPECT_EQ(r.pc.m.vector(0x60), HOST_VECTOR);
  }
}

TEST(ResidentVectors, TheByteAt0504IsNeverPutBack) {
  ResidentPc r;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " EMS");
    for (;;) io.ReadLine();
  });
  r.pc.memory().write8(KEPT_BYTE, 0x5A);
  r.HotKey();
  EXPECT_EQ(r.pc.memory().read8(KEPT_BYTE), 0x5A);
  r.pc.memory().write8(KEPT_BYTE, 0xA5);
  r.Esc();
  EXPECT_EQ(r.pc.memory().read8(KEPT_BYTE), 0xA5);
}

TEST(ResidentVectors, SwapFilesHoldTheSwapArea) {
  ResidentPc r;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " DISK");
    for (;;) io.ReadLine();
  });
  const auto c100 = r.drive.path() / "C100", c101 = r.drive.path() / "C101";
  ASSERT_TRUE(std::filesystem::exists(c101));
  const uintmax_t image = std::filesystem::file_size(c101);
  EXPECT_GT(image, 60000u) << "the whole calculator above the resident part";
  EXPECT_EQ(image % 16, 0u);
  EXPECT_EQ(std::filesystem::file_size(c100), 0u) << "made empty at start";
  r.HotKey();
  EXPECT_EQ(std::filesystem::file_size(c100), image) << "the host's memory, as much";
  r.Esc();
  EXPECT_EQ(std::filesystem::file_size(c101), image);
}

TEST(ResidentVectors, ASwapFileSpoiledDuringThePopUpEndsInTheSwapError) {
  ResidentPc r;
  r.BootHost([&](HostIo& io) {
    io.Run("TALLYPOP", " DISK");
    for (;;) io.ReadLine();
  });
  const pc::Far kernelKeyboard = r.pc.m.vector(0x09);
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  // Something writes over the interrupted program's memory in its file while
  // the calculator is open: the return's read of it fails.
  const std::filesystem::path file = r.drive.path() / "C100";
  std::ofstream(file, std::ios::binary | std::ios::in)
      << std::string(std::filesystem::file_size(file), 'x');
  r.Esc();
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += r.pc.rowText(row) + "\n";
  EXPECT_NE(screen.find("Error during swap with expanded memory or disk file."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Attempting to terminate process."), std::string::npos);
  EXPECT_NE(r.pc.m.vector(0x09), kernelKeyboard) << "the vectors are those from before TALLYPOP";
}

}  // namespace
}  // namespace lifecycle_test
