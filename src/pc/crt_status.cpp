/*
 * The counter rises before the byte is built, so read 1 returns F1h and read 64 F8h.
 */
#include "pc/crt_status.h"

namespace pc {

void CrtStatus::attach(PortBus& ports, uint16_t port) {
  ports.map(
      port,
      [this] {
        ++reads_;
        const uint8_t horizontal = reads_ & 1;
        const uint8_t vertical = (reads_ & 64) ? 0x08 : 0;
        return uint8_t(0xF0 | vertical | horizontal);
      },
      nullptr);
}

}  // namespace pc
