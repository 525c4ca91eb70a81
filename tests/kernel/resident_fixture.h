#pragma once
// The kernel's resident pieces on a virtual-time test machine, without a
// program around them: resident data at a fixed segment, handlers hooked in
// front of the BIOS and DOS, and a foreground program that only waits.

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "kernel/kernel_core.h"
#include "kernel/kernel_fixture.h"
#include "pc/dos/dos.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace kernel_test {

class ResidentPc {
 public:
  static constexpr uint16_t KERNEL_SEGMENT = 0x6000;
  explicit ResidentPc(const ConfigEdit& edit = {}) : pc(DriveConfig(drive, edit)) {
    new (&kernel::ResidentAt(pc.m, KERNEL_SEGMENT)) kernel::ResidentData{};
    data().activation.inDos = pc.m.dos().inDosAddress();
    data().activation.popUpActive = 0;
  }

  kernel::ResidentData& data() { return kernel::ResidentAt(pc.m, KERNEL_SEGMENT); }
  kernel::KernelCore core() { return kernel::KernelCore(pc.m, KERNEL_SEGMENT); }

  // Puts `handler` into `vector`, keeping the old target in `previous`.
  void Hook(uint8_t vector, pc::Far& previous,
            std::function<void(kernel::KernelCore&, pc::Regs&)> handler) {
    previous = pc.m.vector(vector);
    pc.m.setVector(vector, pc.m.romRoutine([this, handler](pc::Regs& r) {
      kernel::KernelCore c = core();
      handler(c, r);
    }));
  }

  // A foreground program that waits for input for ever.
  void BootWaiting() {
    pc.boot([this] {
      for (;;) pc.m.halt(pc::HaltReason::INPUT);
    });
    pc.runUntilIdle();
  }

  void SetInDos(uint8_t count) { pc.memory().write8(pc.m.dos().inDosAddress(), count); }

  support::TempDir drive;
  support::TestPc pc;
};

}  // namespace kernel_test
