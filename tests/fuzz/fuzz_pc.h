#pragma once
// One test machine kept across a fuzz target's inputs (building one per input would
// dominate the run), with drive C: in a fresh host directory of its own, in memory
// (/dev/shm) where the host has it: a file written for every input then costs no
// disk writes. The directory goes with the process; those of processes that ended
// without cleaning up (a crash, a timeout) go when the next one makes its own.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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

inline constexpr std::string_view SCRATCH_PREFIX = "tallypop_fuzz_";

// Removes the scratch directories of `name` whose process is gone.
inline void RemoveAbandoned(const std::filesystem::path& root, std::string_view name) {
  const std::string prefix = std::string(SCRATCH_PREFIX) + std::string(name) + "_";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    const std::string file = entry.path().filename().string();
    if (!file.starts_with(prefix)) continue;
    const std::string pid = file.substr(prefix.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(pid_t(std::stol(pid)), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline std::string FreshDirectory(std::string_view name) {
  const std::filesystem::path root = ScratchRoot();
  RemoveAbandoned(root, name);
  const std::filesystem::path dir =
      root / (std::string(SCRATCH_PREFIX) + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A fresh scratch directory, removed with the object (at exit for a static one).
struct ScratchDirectory {
  explicit ScratchDirectory(std::string_view name) : path(FreshDirectory(name)) {}
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path;
};

struct FuzzPc {
  explicit FuzzPc(std::string_view name) : scratch(name), dir(scratch.path), pc(Config(dir)) {}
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
  ScratchDirectory scratch;
  const std::string& dir;
  support::TestPc pc;
  devices::DeviceServices dev{pc.m, DATA_SEG, SCRATCH_OFF};
};

}  // namespace fuzz
