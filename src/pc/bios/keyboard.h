#pragma once
// The keyboard BIOS: the IRQ 1 handler (vector 09h) that turns scan codes into
// key words in the sixteen-slot buffer at 0040:001E, and interrupt 16h.

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/keyboard_controller.h"
#include "pc/regs.h"

namespace pc {

class Machine;

class KeyboardBios final : public KeyBuffer {
 public:
  KeyboardBios(Machine& machine, BiosDataArea& bda) : machine_(machine), bda_(bda) {}
  // Sets up the buffer and the flags, takes vectors 09h and 16h and gives the
  // keyboard controller its buffer to ask about.
  void install();

  // One key word more fits in the buffer (it holds 15: head == tail is empty).
  bool hasRoom() const override;
  bool isEmpty() const override;
  // Appends a key word; false when the buffer is full.
  bool store(uint16_t keyWord);
  // The key words waiting, from the head to the tail.
  std::vector<uint16_t> waitingKeys() const;

 private:
  struct Bounds {
    uint16_t start;
    uint16_t limit;
  };
  Bounds bounds() const;
  uint16_t advance(uint16_t slot) const;

  void irq1();
  void onScanCode(uint8_t code);
  void onMake(uint8_t scan, bool grey);
  void onBreak(uint8_t scan, bool grey);
  bool updateHeldKey(uint8_t scan, bool grey, bool down);
  bool onToggleKey(uint8_t scan);
  void ctrlBreak();
  void pause();
  void endInterrupt();

  void int16(Regs& regs);
  // The key word at the head as the standard or extended functions report it,
  // dropping words the standard functions do not know; nothing when empty.
  std::optional<uint16_t> firstKey(bool extended);
  void takeFirst();
  uint16_t waitForKey(bool extended);
  uint8_t extendedShiftFlags() const;

  Machine& machine_;
  BiosDataArea& bda_;
};

}  // namespace pc
