#pragma once
// A real-mode far address: segment and offset, 20-bit linear address (plus the
// 64 KiB above 1 MiB that FFFF:xxxx reaches).

#include <cstdint>

namespace pc {

struct Far {
  uint16_t seg = 0;
  uint16_t off = 0;

  constexpr uint32_t linear() const { return (uint32_t{seg} << 4) + off; }
  constexpr Far operator+(uint16_t delta) const { return Far{seg, uint16_t(off + delta)}; }
  constexpr bool isNull() const { return seg == 0 && off == 0; }
  constexpr uint32_t packed() const { return (uint32_t{seg} << 16) | off; }
  friend constexpr bool operator==(Far, Far) = default;
};

}  // namespace pc
