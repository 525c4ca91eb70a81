#pragma once
// File and printer services over DOS int 21h and BIOS int 17h: open, create
// and close by handle, block transfers, the command tail, a buffered line
// reader, a line writer that keeps its file open, and the printer writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/critical_error_trap.h"
#include "devices/device_context.h"
#include "devices/device_status.h"

namespace devices {

inline constexpr uint8_t IMAGE_HEADER_MARK = 0xFD;
inline constexpr uint16_t IMAGE_HEADER_BYTES = 7;
inline constexpr uint8_t END_OF_FILE_BYTE = 0x1A;

class FileServices {
 public:
  explicit FileServices(DeviceContext& context);

  // Names end with a character 0 (the caller appends it).
  void OpenCloseFile(int16_t mode, std::string_view name, int16_t access, int16_t attributes,
                     int16_t& handle, int16_t& status);
  void TransferBlock(int16_t handle, int16_t operation, int32_t position, uint16_t segment,
                     uint16_t offset, uint16_t& count, int16_t& status);
  void GetCommandTail(std::string& text, int16_t& length);
  // `buffer`'s length is the reading capacity (the table loader passes 512 blanks).
  void ReadLine(std::string_view name, std::string& buffer, int16_t& length, int16_t& status);
  void CloseLineInput();
  void WriteLine(std::string_view name, std::string_view text, int16_t mode, int16_t& status);
  void CloseLineOutput(int16_t& status);
  void PrinterWrite(int16_t printer, std::string_view text, int16_t& sent, int16_t& status);

  int16_t lineInputHandle() const { return lines().InHandle; }
  int16_t lineOutputHandle() const { return lines().OutHandle; }

 private:
  // Origins of DOS's file-pointer move (42h).
  static constexpr uint8_t ORIGIN_START = 0, ORIGIN_HERE = 1, ORIGIN_END = 2;

  int16_t dos(pc::Regs& regs) { return trap_.call(regs); }
  int16_t openByName(uint8_t function, uint8_t al, uint16_t cx, std::string_view name,
                     int16_t& handle);
  int16_t seekToAppend(int16_t handle);
  int16_t seek(int16_t handle, uint8_t origin, int32_t distance, uint32_t& position);
  int16_t closeHandle(int16_t handle);
  int16_t transferAt(int16_t handle, bool write, pc::Far at, uint16_t count, uint16_t& done);
  int16_t writeText(int16_t handle, std::string_view text, size_t& written);
  int16_t readText(int16_t handle, char* data, size_t count, size_t& got);
  int16_t lineFound(std::string& buffer, int16_t& length);
  void endFileAt(int16_t handle, uint32_t position);
  void forgetInput();

  // The line reader's and writer's state (the log file's handle) lives in the
  // device area, with the program's image.
  LineState& lines() const { return context_.state().lines; }

  DeviceContext& context_;
  CriticalErrorTrap trap_;
};

}  // namespace devices
