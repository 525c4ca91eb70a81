// Two resident programs built on the kernel, B installed before A, so that
// B's hooks are in A's vector set and B's hot key pops B up over A. Each
// pop-up goes back to the program it interrupted: B to A, A to the program
// under both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/kernel_fixture.h"
#include "support/program_calls.h"

namespace kernel_test {
namespace {

namespace scan = support::scan;

constexpr int16_t RIGHT_SHIFT_ALONE = 1;

class NestedPopUp : public ::testing::Test {
 protected:
  // A resident program whose hot key is Right Shift + `hotKey`. Woken, it
  // reads keys until Enter when `readsKeys` is set, then goes back to sleep.
  void Register(const std::string& name, kernel::Kernel& kernel, uint8_t hotKey, int16_t id,
                bool readsKeys) {
    pc::Machine& m = k.pc.m;
    m.dos().registerProgram(name, [&, name, hotKey, id, readsKeys](pc::Process& process) {
      return kernel.ProgramEntry(
          process.psp, [&, name, hotKey, id, readsKeys](kernel::KernelEntries& e, uint16_t) -> int {
            PrepareApplication(k, e, true, name, id);
            int16_t status = 0;
            e.UseDosMemory();
            int16_t key = hotKey, mask = RIGHT_SHIFT_ALONE;
            for (;;) {
              e.GoToSleep(key, mask, status);
              log.push_back(name + " up");
              while (readsKeys) {
                const char c = char(ReadKey() & 0xFF);
                if (c == '\r') break;
                log.push_back(name + " reads " + c);
              }
              log.push_back(name + " sleeps");
            }
          });
    });
  }

  uint16_t ReadKey() {
    pc::Regs r;
    r.ax = 0x0000;
    k.pc.m.int86(0x16, r);
    return r.ax;
  }

  void HotKey(uint8_t code) {
    k.pc.press(scan::RIGHT_SHIFT);
    k.pc.tap(code);
    k.pc.release(scan::RIGHT_SHIFT);
    k.pc.runTicks(3);
    k.pc.runUntilIdle();
  }
  void Type(const char* text) {
    k.pc.type(text);
    k.pc.runTicks(2);
    k.pc.runUntilIdle();
  }

  KernelPc k;
  kernel::Kernel ka{k.pc.m}, kb{k.pc.m};
  std::vector<std::string> log;
};

TEST_F(NestedPopUp, InnerPopUpGoesBackToTheOuterOneAndItToTheProgramUnderBoth) {
  constexpr uint8_t A_KEY = 0x10;  // Q
  Register("KB", kb, scan::SPACE, 1111, false);
  Register("KA", ka, A_KEY, 2222, true);
  pc::Machine& m = k.pc.m;
  m.dos().registerProgram("HOST", [&](pc::Process& self) {
    EXPECT_TRUE(support::ShrinkProgram(m, self.psp));
    EXPECT_FALSE(support::ExecProgram(m, self.psp, "KB").carry());
    EXPECT_FALSE(support::ExecProgram(m, self.psp, "KA").carry());
    for (;;) log.push_back(std::string("host reads ") + char(ReadKey() & 0xFF));
    return 0;
  });
  m.dos().boot("HOST");
  k.pc.runTicks(4);
  k.pc.runUntilIdle();
  ASSERT_TRUE(log.empty());

  HotKey(A_KEY);
  Type("1");
  HotKey(scan::SPACE);  // B over A: B's hooks are in A's vector set
  Type("2\r");          // A again, then back to sleep
  Type("3");            // the program under both
  HotKey(scan::SPACE);  // B over the host this time
  Type("4");
  EXPECT_EQ(log, (std::vector<std::string>{"KA up", "KA reads 1", "KB up", "KB sleeps",
                                           "KA reads 2", "KA sleeps", "host reads 3", "KB up",
                                           "KB sleeps", "host reads 4"}));
  EXPECT_EQ(ka.resident().activation.popUpActive, 0);
  EXPECT_EQ(kb.resident().activation.popUpActive, 0);
}

}  // namespace
}  // namespace kernel_test
