#pragma once
// The kernel on a virtual-time test machine with the real BIOS and DOS: a
// program "KTEST" whose entry is the kernel's and whose application is the
// test's own code, drive C: in a fresh temporary directory.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "kernel/kernel.h"
#include "pc/dos/dos.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace kernel_test {

using ConfigEdit = std::function<void(pc::MachineConfig&)>;

// A machine whose drive C: is `drive`, edited by the test.
inline pc::MachineConfig DriveConfig(const support::TempDir& drive, const ConfigEdit& edit) {
  pc::MachineConfig config;
  config.driveC = drive.path().string();
  if (edit) edit(config);
  return config;
}

// The two lines of the swap failure, scrolled up by the last line end.
inline void ExpectSwapMessage(support::TestPc& pc) {
  EXPECT_EQ(pc.text(23, 1, 52), "Error during swap with expanded memory or disk file.");
  EXPECT_EQ(pc.text(24, 1, 32), "Attempting to terminate process.");
  EXPECT_EQ(pc.m.host().reportedFailure(), "")
      << "DOS ends the program with exit code 0 and the machine goes on";
}

class KernelPc {
 public:
  explicit KernelPc(const ConfigEdit& edit = {}) : pc(DriveConfig(drive, edit)) {}

  // Runs the program to its end; `app` is the application the kernel starts.
  pc::RunResult Run(const std::function<int(kernel::KernelEntries&, uint16_t)>& app) {
    started = false;
    pc.m.dos().registerProgram("KTEST", [this, app](pc::Process& process) {
      return kernel.ProgramEntry(process.psp, [&](kernel::KernelEntries& e, uint16_t ds) {
        started = true;
        return app(e, ds);
      });
    });
    pc.m.dos().boot("KTEST");
    return pc.runUntilIdle();
  }
  pc::Regs Dos(uint16_t ax, pc::Regs regs = {}) {
    regs.ax = ax;
    pc.m.int86(0x21, regs);
    return regs;
  }

  support::TempDir drive;
  support::TestPc pc;
  kernel::Kernel kernel{pc.m};
  bool started = false;
};

// The start-up of an application: its block shrunk to 1800h paragraphs, the
// probe, its name and id registered. One that saves no screen of its own
// leaves that to the kernel.
inline void PrepareApplication(KernelPc& k, kernel::KernelEntries& e, bool ownScreen = true,
                               std::string_view name = "KTEST", int16_t id = 4321) {
  constexpr uint16_t KEPT_PARAGRAPHS = 0x1800;
  pc::Regs resize;
  resize.es = k.Dos(0x6200).bx;
  resize.bx = KEPT_PARAGRAPHS;
  k.Dos(0x4A00, resize);
  int16_t distance = 0, status = 0;
  e.ProbeFreeMemory(distance, status);
  if (ownScreen) {
    e.SetKernelScreenArea(0);
    e.KeepScreenOnReturn();
  }
  e.RegisterResidentCopy(name, id, status);
}

}  // namespace kernel_test
