#pragma once
// The whole program on a virtual-time test machine: TALLYPOP registered with
// the real kernel and the calculator, drive C: in a fresh temporary
// directory, the shipped screen images and table as DOS's data fallback.
//
//   ProgramPc p;
//   p.FillScreen(Host);      // what the interrupted program shows
//   p.Boot();                // TALLYPOP with no option
//   p.pc.runUntilIdle();     // the window is open, waiting for a key

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "kernel/kernel.h"
#include "lifecycle/program_registration.h"
#include "lifecycle/tallypop.h"
#include "pc/dos/dos.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace lifecycle_test {

inline std::string ShippedDataDir() {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  return dir ? std::string(dir) : std::string(TALLYPOP_BINARY_DIR "/data");
}

using support::TempDir;

using ConfigEdit = std::function<void(pc::MachineConfig&)>;

class ProgramPc {
 public:
  explicit ProgramPc(const ConfigEdit& edit = {}) : pc(Config(drive, edit)) {
    pc.m.dos().setFixedDateTime(pc::DosDateTime{});
    lifecycle::RegisterTallypop(pc.m, [this](lifecycle::Tallypop& program) {
      const Running running(app, program);
      program.Use(settings);
      return program.Run();
    });
  }

  void Boot(const std::string& tail = "") { pc.m.dos().boot("TALLYPOP", tail); }

  // Page 0 of the text screen, cell by cell: `at(row, col)` gives character
  // and attribute. Written straight into video memory, as a program would.
  void FillScreen(const std::function<support::Cell(int, int)>& at) {
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        const support::Cell c = at(row, col);
        const uint32_t address = pc.cellAddress(row, col, 0);
        pc.memory().write8(address, c.ch);
        pc.memory().write8(address + 1, c.attr);
      }
  }
  bool ScreenIs(const std::function<support::Cell(int, int)>& at) {
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        if (!(pc.cell(row, col, 0) == at(row, col))) {
          ADD_FAILURE() << "cell " << row << "," << col << " differs";
          return false;
        }
    return true;
  }

  TempDir drive;
  support::TestPc pc;
  lifecycle::Tallypop* app = nullptr;   // while the program runs
  lifecycle::ProgramSettings settings;  // for every copy started from now on

 private:
  struct Running {
    Running(lifecycle::Tallypop*& slot, lifecycle::Tallypop& program) : slot_(slot) {
      slot_ = &program;
    }
    ~Running() { slot_ = nullptr; }
    lifecycle::Tallypop*& slot_;
  };

  static pc::MachineConfig Config(const TempDir& drive, const ConfigEdit& edit) {
    pc::MachineConfig config;
    config.driveC = drive.path().string();
    config.dataDir = ShippedDataDir();
    if (edit) edit(config);
    return config;
  }
};

// A host screen with a recognisable character and attribute in every cell.
inline support::Cell HostCell(int row, int col) {
  static constexpr uint8_t ATTRS[] = {0x0F, 0x09, 0x07, 0x08, 0x1E, 0x70, 0x4C};
  return {uint8_t('A' + (row * 7 + col) % 26), ATTRS[(row + col) % 7]};
}

}  // namespace lifecycle_test
