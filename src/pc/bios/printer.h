#pragma once
// The printer BIOS, interrupt 17h: LPT1 writes to a host file or device
// (opened for append at the first character), with the status byte of a
// parallel port: 01h time-out, 08h I/O error, 10h selected, 20h out of paper,
// 40h acknowledge, 80h not busy.

#include <cstdint>
#include <string>

#include "pc/bios/bios_data_area.h"
#include "pc/regs.h"

namespace pc {

class Machine;

namespace lpt {
inline constexpr uint8_t TIME_OUT = 0x01;
inline constexpr uint8_t IO_ERROR = 0x08;
inline constexpr uint8_t SELECTED = 0x10;
inline constexpr uint8_t OUT_OF_PAPER = 0x20;
inline constexpr uint8_t ACKNOWLEDGE = 0x40;
inline constexpr uint8_t NOT_BUSY = 0x80;
}  // namespace lpt

inline constexpr uint16_t LPT1_PORT = 0x378;

// What the printer itself is doing (tests switch it).
enum class PrinterState : uint8_t { READY, OFF_LINE, OUT_OF_PAPER };

class PrinterBios {
 public:
  PrinterBios(Machine& machine, BiosDataArea& bda, std::string path);
  ~PrinterBios();
  PrinterBios(const PrinterBios&) = delete;
  PrinterBios& operator=(const PrinterBios&) = delete;

  void install();
  void setState(PrinterState state) { state_ = state; }
  bool attached() const { return !path_.empty(); }

 private:
  void int17(Regs& regs);
  uint8_t status() const;
  uint8_t print(uint8_t ch);
  void closeHost();

  Machine& machine_;
  BiosDataArea& bda_;
  std::string path_;
  int fd_ = -1;
  bool pipe_ = false;       // the target is a pipe or socket: its reader can go away
  bool hostError_ = false;  // the host refused a write or the open; cleared by init
  PrinterState state_ = PrinterState::READY;
};

}  // namespace pc
