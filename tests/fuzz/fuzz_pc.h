#pragma once
// One test machine kept across a fuzz target's inputs (building one per input would
// dominate the run), with drive C: in a fresh host directory of its own, in memory
// (/dev/shm) where the host has it: a file written for every input then costs no
// disk writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "devices/device_services.h"
#include "support/test_pc.h"

namespace fuzz {

inline constexpr uint16_t DATA_SEG = 0x2000;
inline constexpr uint16_t SCRATCH_OFF = 0xF000;

inline std::filesystem::path ScratchRoot() {
  std::error_code ignored;
  if (std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

inline std::string FreshDirectory(std::string_view name) {
  const std::filesystem::path dir =
      ScratchRoot() / ("tallypop_fuzz_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

struct FuzzPc {
  explicit FuzzPc(std::string_view name) : dir(FreshDirectory(name)), pc(Config(dir)) {}
  ~FuzzPc() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  FuzzPc(const FuzzPc&) = delete;
  FuzzPc& operator=(const FuzzPc&) = delete;
  static pc::MachineConfig Config(const std::string& dir) {
    pc::MachineConfig config;
    config.driveC = dir;
    return config;
  }
  void writeFile(const std::string& name, std::string_view bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string dir;
  support::TestPc pc;
  devices::DeviceServices dev{pc.m, DATA_SEG, SCRATCH_OFF};
};

}  // namespace fuzz
