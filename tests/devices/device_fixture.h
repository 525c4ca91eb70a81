#pragma once
// A test machine with one program's device services: data segment 2000h,
// scratch area at 2000:F000, drive C: in a fresh host directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/device_services.h"
#include "support/temp_dir.h"
#include "support/test_pc.h"

namespace devices_test {

inline constexpr uint16_t DATA_SEG = 0x2000;
inline constexpr uint16_t SCRATCH_OFF = 0xF000;

inline std::string FreshDirectory() {
  return support::FreshTestDirectory("tallypop_devices_");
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
