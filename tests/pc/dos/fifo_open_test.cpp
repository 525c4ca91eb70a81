// A FIFO on drive C: is not a file: opening it for reading or writing is
// refused at once (error 5), whether or not anyone holds its other end.
#include <sys/stat.h>

#include "dos_fixture.h"

namespace pc {
namespace {

class FifoOpenTest : public DosTest {};

TEST_F(FifoOpenTest, OpenIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((driveDir / "PIPE").c_str(), 0600), 0);
  poke(0, "PIPE");
  for (const uint16_t ax : {0x3D00, 0x3D01, 0x3D02, 0x3C00}) {
    SCOPED_TRACE(ax);
    const Regs r = call(ax, 0, 0, 0);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 5);
  }
  EXPECT_EQ(diskCalls, 3) << "no critical error was raised for the writing opens";
}

}  // namespace
}  // namespace pc
