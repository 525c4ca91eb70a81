// TALLYPOP resident under the command interpreter, in each parking mode
// (virtual time: the machine's own work, the window's timed pauses left out):
// the hot key to the first window drawn, with the image swapped in, and the
// installation with the resident size it leaves in memory, in bytes as MEM
// shows it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data_dir.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace {

constexpr uint8_t RIGHT_SHIFT = 0x36, SPACE = 0x39, ESC = 0x01, BREAK = 0x80;
constexpr const char* MODES[] = {"EMS", "DISK", "DOS"};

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

void HotKeyToFirstWindow(benchmark::State& state) {
  ResidentRig rig(MODES[state.range(0)]);
  state.SetLabel(MODES[state.range(0)]);
  for (auto _ : state) {
    rig.HotKey();
    rig.machine.runTicks(1);  // the pop-up, the swap and window 1; then its pause begins
    if (!rig.WindowShown()) state.SkipWithError("no window after the hot key");
    state.PauseTiming();
    rig.machine.runUntilIdle();
    rig.Tap(ESC);
    rig.machine.runUntilIdle();
    rig.machine.runTicks(2);
    state.ResumeTiming();
  }
}
BENCHMARK(HotKeyToFirstWindow)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void InstallResident(benchmark::State& state) {
  uint32_t resident = 0;
  for (auto _ : state) {
    ResidentRig rig(MODES[state.range(0)]);
    resident = rig.ResidentBytes();
    if (resident == 0) state.SkipWithError("TALLYPOP did not stay resident");
  }
  state.SetLabel(MODES[state.range(0)]);
  state.counters["resident_bytes"] = double(resident);
}
BENCHMARK(InstallResident)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
