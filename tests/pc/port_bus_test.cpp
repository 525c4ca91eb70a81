// The port space: unmapped ports read FFh and swallow writes, a port mapped again
// answers with its new handlers, and a port with one side only has the other open.

#include "pc/port_bus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(PortBus, PortsAnswerWithTheirOwnHandlersAndNoneReadsFF) {
  pc::PortBus bus;
  std::vector<uint8_t> written;
  bus.map(
      0x0000, [] { return uint8_t(0x11); }, [&](uint8_t v) { written.push_back(v); });
  bus.map(
      0xFFFF, [] { return uint8_t(0x22); }, nullptr);
  bus.map(0x0061, nullptr, [&](uint8_t v) { written.push_back(uint8_t(v + 1)); });
  EXPECT_EQ(bus.in(0x0000), 0x11);
  EXPECT_EQ(bus.in(0xFFFF), 0x22);
  EXPECT_EQ(bus.in(0x0061), 0xFF) << "a port without a reader";
  EXPECT_EQ(bus.in(0x03BA), 0xFF) << "an unmapped port";
  bus.out(0x0000, 5);
  bus.out(0xFFFF, 6);  // no writer: ignored
  bus.out(0x0061, 7);
  bus.out(0x03BA, 8);  // unmapped: ignored
  EXPECT_EQ(written, (std::vector<uint8_t>{5, 8}));

  bus.map(
      0x0000, [] { return uint8_t(0x33); }, nullptr);
  EXPECT_EQ(bus.in(0x0000), 0x33) << "mapped again, the new reader answers";
  bus.out(0x0000, 9);
  EXPECT_EQ(written.size(), 2u) << "and the old writer is gone";
  EXPECT_EQ(bus.in(0xFFFF), 0x22) << "the other ports keep theirs";
}

}  // namespace
