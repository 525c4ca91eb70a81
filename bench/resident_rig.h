#pragma once
// TALLYPOP resident under the machine's command interpreter in one parking mode, for
// the benchmarks: the hot key, Esc, the first window and the resident size.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_dir.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace bench_rig {

inline constexpr uint8_t RIGHT_SHIFT = 0x36, SPACE = 0x39, ESC = 0x01, BREAK = 0x80;
inline constexpr const char* MODES[] = {"EMS", "DISK", "DOS"};

struct ResidentRig {
  explicit ResidentRig(const std::string& option) : machine(Config(drive)) {
    lifecycle::RegisterTallypop(machine);
    shell::RegisterMachinePrograms(machine);
    shell::BootCommandInterpreter(machine, "TALLYPOP " + option);
    machine.runUntilIdle();
    machine.runTicks(2);
  }
  ~ResidentRig() { std::filesystem::remove_all(drive); }

  static pc::MachineConfig Config(const std::filesystem::path& drive) {
    std::filesystem::create_directories(drive);
    pc::MachineConfig config;
    config.driveC = drive.string();
    config.dataDir = DataDir();
    config.emsKiB = 1024;
    return config;
  }
  void Tap(uint8_t scan) {
    machine.keyboard().queue(scan);
    machine.keyboard().queue(uint8_t(scan | BREAK));
  }
  void HotKey() {
    machine.keyboard().queue(RIGHT_SHIFT);
    Tap(SPACE);
    machine.keyboard().queue(uint8_t(RIGHT_SHIFT | BREAK));
  }
  // The first window's title bar is on the screen.
  bool WindowShown() { return machine.memory().read8(0xB8000 + 20 * 2) != ' '; }
  // The bytes the resident TALLYPOP holds, its block and its environment, as
  // MEM counts them.
  uint32_t ResidentBytes() {
    uint32_t bytes = 0;
    for (const pc::MemoryBlock& block : machine.dos().memoryChain().blocks())
      if (const pc::Process* p = machine.dos().process(block.owner); p && p->resident)
        bytes += uint32_t(block.size) * 16;
    return bytes;
  }

  std::filesystem::path drive =
      std::filesystem::temp_directory_path() / ("tallypop_bench_" + std::to_string(getpid()));
  pc::Machine machine;
};

}  // namespace bench_rig
