#pragma once
// The machine as `tallypop EMS` builds it, on the test machine: the command
// interpreter and its programs, TALLYPOP, expanded memory, drive C: in a fresh
// directory; the command interpreter booted with "TALLYPOP option" first.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "pc/mouse.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"
#include "support/popup_keys.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace resident_test {

inline std::string ShippedDataDir() {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  return dir ? std::string(dir) : std::string(TALLYPOP_BINARY_DIR "/data");
}

class ResidentMachine {
 public:
  // `adjust` changes the machine's configuration first (a drive quota, say).
  explicit ResidentMachine(const std::function<void(pc::MachineConfig&)>& adjust = {})
      : pc(Config(drive, adjust)) {
    pc.m.dos().setFixedDateTime(pc::DosDateTime{});
    lifecycle::RegisterTallypop(pc.m);
    shell::RegisterMachinePrograms(pc.m);
  }

  void Boot(const std::string& option) {
    shell::BootCommandInterpreter(pc.m, "TALLYPOP " + option);
    pc.runUntilIdle();
    pc.runTicks(2);
  }
  // A command typed at the prompt, one key a tick.
  pc::RunResult Enter(const std::string& line) { return Keys(line + "\r"); }
  pc::RunResult Keys(const std::string& keys) { return support::TypeKeys(pc, keys); }
  void HotKey() { support::PressHotKey(pc); }
  void Esc() { support::PressEsc(pc); }
  void Click(int row, int col) { pc.click(row, col); }
  // Keys for the calculator, where x clicks the keypad's multiply key (the
  // keyboard's * needs a shift the typing helper does not give).
  void Calculate(const std::string& keys) {
    std::size_t from = 0;
    for (std::size_t times; (times = keys.find('x', from)) != std::string::npos; from = times + 1) {
      Keys(keys.substr(from, times - from));
      Click(15, 35);
    }
    Keys(keys.substr(from));
  }
  bool CalculatorShown() { return pc.text(4, 42, 3) == "Deg"; }
  std::string Display() { return pc.text(3, 12, 25); }
  // The whole screen, one line a row.
  std::string Screen() {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += pc.rowText(row) + "\n";
    return all;
  }
  bool Shows(const std::string& text) { return Screen().find(text) != std::string::npos; }

  support::TempDir drive;
  support::TestPc pc;

 private:
  static pc::MachineConfig Config(const support::TempDir& drive,
                                  const std::function<void(pc::MachineConfig&)>& adjust) {
    pc::MachineConfig config;
    config.driveC = drive.path().string();
    config.dataDir = ShippedDataDir();
    config.emsKiB = 1024;
    if (adjust) adjust(config);
    return config;
  }
};

}  // namespace resident_test
