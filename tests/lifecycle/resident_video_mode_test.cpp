// A wake-up over a text mode that does not suit the display: the calculator
// switches to the display's own mode and back when it goes to sleep. The
// machine's VGA has no mode 7, so a kernel in front of the real one reports
// mode 7 as the interrupted program's and records the mode changes asked for.

#include <gtest/gtest.h>

#include <vector>

#include "kernel/kernel.h"
#include "lifecycle/resident_fixture.h"

namespace lifecycle_test {
namespace {

class MonochromeHostKernel final : public kernel::KernelEntries {
 public:
  explicit MonochromeHostKernel(kernel::Kernel& real) : real_(real) {}
  std::vector<int16_t> modes;

  void ProbeFreeMemory(int16_t& d, int16_t& s) override { real_.ProbeFreeMemory(d, s); }
  void SetKernelScreenArea(int16_t b) override { real_.SetKernelScreenArea(b); }
  void KeepScreenOnReturn() override { real_.KeepScreenOnReturn(); }
  void RegisterResidentCopy(std::string_view n, int16_t id, int16_t& s) override {
    real_.RegisterResidentCopy(n, id, s);
  }
  void SetSwapFileTag(std::string_view t) override { real_.SetSwapFileTag(t); }
  void AllowSwapFileReuse() override { real_.AllowSwapFileReuse(); }
  void UseDiskSwap(std::string_view d, int16_t& s) override { real_.UseDiskSwap(d, s); }
  void UseDosMemory() override { real_.UseDosMemory(); }
  void UseExpandedMemory(int16_t& s) override { real_.UseExpandedMemory(s); }
  void GoToSleep(int16_t& mode, int16_t& reason, int16_t& status) override {
    real_.GoToSleep(mode, reason, status);
    if (mode == 3) mode = 7;
  }
  void SetVideoMode(int16_t mode) override {
    modes.push_back(mode);
    real_.SetVideoMode(mode);
  }
  void RemoveFromMemory(int16_t& s) override { real_.RemoveFromMemory(s); }
  void HandPaste(std::string_view text, int16_t& s) override { real_.HandPaste(text, s); }

 private:
  kernel::Kernel& real_;
};

TEST(ResidentVideoMode, ModeSevenOnAColourDisplaySwitchesToThreeAndBack) {
  ResidentPc r;
  std::vector<int16_t>* modes = nullptr;
  r.pc.m.dos().registerProgram("MONOHOST", [&](pc::Process& process) {
    kernel::Kernel real(r.pc.m);
    MonochromeHostKernel front(real);
    modes = &front.modes;
    return real.ProgramEntry(process.psp, [&](kernel::KernelEntries&, uint16_t dataSegment) {
      lifecycle::Tallypop program(r.pc.m, front, dataSegment);
      return program.Run();
    });
  });
  r.BootHost([&](HostIo& io) {
    io.Run("MONOHOST", " EMS");
    for (;;) io.ReadLine();
  });
  r.HotKey();
  ASSERT_TRUE(r.CalculatorShown());
  ASSERT_NE(modes, nullptr);
  EXPECT_EQ(*modes, std::vector<int16_t>{3});
  r.Esc();
  EXPECT_EQ(*modes, (std::vector<int16_t>{3, 7})) << "the interrupted program's mode back";
}

}  // namespace
}  // namespace lifecycle_test
