/*
 * Turns a file status or a printer status into text that fits the display line exactly.
 */
#include "lifecycle/log_messages.h"

#include "calcmod/number_text.h"
#include "devices/device_status.h"
#include "engine/calc_state.h"

namespace lifecycle {

namespace {

struct PrinterFault {
  uint8_t bit;
  std::string_view text;
};

// The order is the precedence: a status with both the time-out and the busy bit set is reported as
// a time-out.
constexpr PrinterFault PRINTER_FAULTS[] = {
    {devices::PRINTER_TIME_OUT, "Printer Time Out"},
    {devices::PRINTER_IO_ERROR, "Printer I/O Error"},
    {devices::PRINTER_NOT_SELECTED, "Printer Not Selected"},
    {devices::PRINTER_OUT_OF_PAPER, "Printer Out Of Paper"},
    {devices::PRINTER_NO_ACK, "LPT Doesn't Acknowledge"},
    {devices::PRINTER_BUSY, "Printer Busy"},
};

// Resizing pads short text with blanks and also cuts text that is too long, so the result has the
// display width in every case.
std::string Fill25(std::string text) {
  text.resize(engine::DISPLAY_WIDTH, ' ');
  return text;
}

}  // namespace

std::string FileErrorMessage(int16_t status, std::string_view errorWord) {
  if (status == devices::STATUS_SHORT_WRITE) return Fill25("Disk Full");
  return Fill25("DOS" + std::string(errorWord) + ":" +
                calcmod::NumberToText(static_cast<double>(status)));
}

std::string PrinterErrorMessage(int16_t printerStatus) {
  for (const PrinterFault& fault : PRINTER_FAULTS)
    if (printerStatus & fault.bit) return Fill25(std::string(fault.text));
  // A stop on a bit the table does not name (bit 1 or 2) is still a fault.
  return Fill25("Printer I/O Error");
}

}  // namespace lifecycle
