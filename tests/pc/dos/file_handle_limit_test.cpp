// Create and open when the process has no handle left: the call fails with
// error 4 before drive C: is touched.
#include "dos_fixture.h"

namespace pc {
namespace {

class HandleLimitTest : public DosTest {
 protected:
  static constexpr uint16_t NAME = 0x0000;
  Regs nameCall(uint16_t ax, const std::string& name) {
    poke(NAME, name);
    return call(ax, 0, 0, NAME);
  }
};

TEST_F(HandleLimitTest, NoFreeHandleLeavesDriveCAsItWas) {
  writeHostFile(driveDir / "KEEP.TXT", "precious");
  int opened = 0;
  while (!nameCall(0x3D00, "KEEP.TXT").carry()) ASSERT_LT(++opened, 30);
  struct Case {
    const char* what;
    uint16_t ax;
    const char* name;
  };
  const Case cases[] = {
      {"create over an existing file", 0x3C00, "KEEP.TXT"},
      {"create a new file", 0x3C00, "NEW.TXT"},
      {"open for writing", 0x3D01, "KEEP.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Regs r = nameCall(c.ax, c.name);
    EXPECT_TRUE(r.carry());
    EXPECT_EQ(r.ax, 4);
  }
  EXPECT_EQ(readHostFile(driveDir / "KEEP.TXT"), "precious");
  EXPECT_FALSE(std::filesystem::exists(driveDir / "NEW.TXT"));
  // A closed handle is the next one handed out.
  EXPECT_FALSE(call(0x3E00, 9).carry());
  const Regs again = nameCall(0x3C00, "NEW.TXT");
  EXPECT_FALSE(again.carry());
  EXPECT_EQ(again.ax, 9);
}

}  // namespace
}  // namespace pc
