#pragma once
// The video BIOS, interrupt 10h: text modes 2, 3 and 7 and the 256-colour mode
// 13h, four text pages of 4096 bytes (one on the monochrome adapter), cursor,
// scrolling, character output, and the adapter queries of EGA-class BIOSes.

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/machine_config.h"
#include "pc/regs.h"

namespace pc {

class Machine;

inline constexpr uint16_t COLOUR_TEXT_SEGMENT = 0xB800;
inline constexpr uint16_t MONO_TEXT_SEGMENT = 0xB000;
inline constexpr uint16_t GRAPHICS_SEGMENT = 0xA000;
inline constexpr uint16_t TEXT_PAGE_BYTES = 4096;
inline constexpr uint8_t TEXT_ROWS = 25;
inline constexpr uint8_t LAST_COLOUR_TEXT_MODE = 3;
inline constexpr uint8_t MONO_MODE = 7;

// Modes 0-3 and 7 are text; the others are graphics.
constexpr bool IsTextMode(uint8_t mode) {
  return mode <= LAST_COLOUR_TEXT_MODE || mode == MONO_MODE;
}

class VideoBios {
 public:
  VideoBios(Machine& machine, BiosDataArea& bda);
  // Takes vector 10h and sets the adapter's start-up mode (3, or 7 on MDA).
  void install();

 private:
  struct Position {
    uint8_t row;
    uint8_t col;
  };

  void int10(Regs& regs);
  void setMode(uint8_t request);
  bool supports(uint8_t mode) const;
  bool egaClass() const { return adapter_ == Adapter::VGA || adapter_ == Adapter::EGA; }
  bool textMode() const;
  uint8_t pageCount() const;
  uint8_t columns() const;

  Position cursor(uint8_t page) const;
  void setCursor(uint8_t page, Position at);
  uint32_t cellAddress(uint8_t page, uint8_t row, uint8_t col) const;
  void fillCells(uint32_t at, uint32_t count, uint16_t cell);
  void scroll(bool up, uint8_t lines, uint8_t attr, Position topLeft, Position bottomRight,
              uint8_t page);
  void writeCells(uint8_t page, uint8_t ch, const uint8_t* attr, uint16_t count);
  void teletype(uint8_t ch);
  void beep();
  void egaInfo(Regs& regs);
  void displayCombination(Regs& regs);
  void fontInfo(Regs& regs);

  Machine& machine_;
  BiosDataArea& bda_;
  Adapter adapter_;
};

}  // namespace pc
