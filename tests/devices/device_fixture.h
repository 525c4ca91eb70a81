#pragma once
// A test machine with one program's device services: data segment 2000h,
// scratch area at 2000:F000, drive C: in a fresh host directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/device_services.h"
#include "support/test_pc.h"

namespace devices_test {

inline constexpr uint16_t DATA_SEG = 0x2000;
inline constexpr uint16_t SCRATCH_OFF = 0xF000;

inline std::string FreshDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("tallypop_devices_" + std::string(info->test_suite_name()) + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline pc::MachineConfig Config(pc::Adapter adapter = pc::Adapter::VGA) {
  pc::MachineConfig config;
  config.adapter = adapter;
  return config;
}

struct DevicePc {
  explicit DevicePc(pc::MachineConfig config = Config())
      : pc(config), dev(pc.m, DATA_SEG, SCRATCH_OFF) {}
  support::TestPc pc;
  devices::DeviceServices dev;
  pc::Memory& mem() { return pc.m.memory(); }
};

}  // namespace devices_test
