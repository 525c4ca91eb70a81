/*
 * Carries out file, command-tail and printer requests by loading registers and calling DOS or the
 * BIOS in the emulated machine. The file calls go through dos(), so the critical-error trap turns
 * each outcome into a status; the command tail and the printer call the machine directly. Names
 * and host text pass through separate parts of the scratch area, whose contents last only until
 * the next request. TransferBlock instead moves data straight to or from emulated memory and
 * borrows the scratch area just for its header.
 */
#include "devices/file_services.h"

#include <algorithm>
#include <cstring>

namespace devices {
namespace {

constexpr uint8_t DOS_CREATE = 0x3C, DOS_OPEN = 0x3D, DOS_CLOSE = 0x3E, DOS_READ = 0x3F,
                  DOS_WRITE = 0x40, DOS_SEEK = 0x42, DOS_GET_PSP = 0x51;
constexpr uint16_t DOS_ERROR_PATH_NOT_FOUND = 3;

}  // namespace

FileServices::FileServices(DeviceContext& context) : context_(context), trap_(context) {}

// Serves both create and open, which differ in function, AL and CX. The longest name accepted is
// 255 bytes, which leaves one scratch byte for the 0; a longer one returns 259 without calling
// DOS. `handle` changes only on success.
int16_t FileServices::openByName(uint8_t function, uint8_t al, uint16_t cx, std::string_view name,
                                 int16_t& handle) {
  // The name goes to DOS as it is, from the scratch area; a 0 after it keeps
  // a caller that forgot the terminator from handing DOS the bytes behind it.
  if (name.size() >= SCRATCH_NAME_BYTES) return int16_t(STATUS_DOS_BASE + DOS_ERROR_PATH_NOT_FOUND);
  pc::Memory& memory = context_.machine.memory();
  const pc::Far at = context_.scratchName();
  memory.writeBlock(at.linear(), {reinterpret_cast<const uint8_t*>(name.data()), name.size()});
  memory.write8(at + uint16_t(name.size()), 0);
  pc::Regs r;
  r.setAh(function);
  r.setAl(al);
  r.cx = cx;
  r.ds = at.seg;
  r.dx = at.off;
  const int16_t status = dos(r);
  if (status == STATUS_OK) handle = int16_t(r.ax);
  return status;
}

// The distance travels as CX:DX and the new position returns as DX:AX, so -1 goes out as
// FFFFh:FFFFh and a move of 0 from the end yields the file size. `position` means something only
// when the status is STATUS_OK.
int16_t FileServices::seek(int16_t handle, uint8_t origin, int32_t distance, uint32_t& position) {
  pc::Regs r;
  r.setAh(DOS_SEEK);
  r.setAl(origin);
  r.bx = uint16_t(handle);
  r.cx = uint16_t(uint32_t(distance) >> 16);
  r.dx = uint16_t(distance);
  const int16_t status = dos(r);
  position = (uint32_t(r.dx) << 16) | r.ax;
  return status;
}

// Moves to the end of the file, and back over a final end-of-file byte so
// that the next write replaces it. Any other last byte is kept.
int16_t FileServices::seekToAppend(int16_t handle) {
  uint32_t size = 0;
  int16_t status = seek(handle, ORIGIN_END, 0, size);
  if (status != STATUS_OK || size == 0) return status;
  uint32_t position = 0;
  status = seek(handle, ORIGIN_END, -1, position);
  if (status != STATUS_OK) return status;
  char last = 0;
  size_t got = 0;
  status = readText(handle, &last, 1, got);
  if (status != STATUS_OK) return status;
  // Reading the last byte left the pointer at the end again, so only an end-of-file byte needs
  // another step back.
  if (got == 1 && uint8_t(last) == END_OF_FILE_BYTE) return seek(handle, ORIGIN_END, -1, position);
  return STATUS_OK;
}

int16_t FileServices::closeHandle(int16_t handle) {
  pc::Regs r;
  r.setAh(DOS_CLOSE);
  r.bx = uint16_t(handle);
  return dos(r);
}

// `done` can be less than `count` even with STATUS_OK, at the end of a file or on a full disk; on
// failure it is 0.
int16_t FileServices::transferAt(int16_t handle, bool write, pc::Far at, uint16_t count,
                                 uint16_t& done) {
  done = 0;
  pc::Regs r;
  r.setAh(write ? DOS_WRITE : DOS_READ);
  r.bx = uint16_t(handle);
  r.cx = count;
  r.ds = at.seg;
  r.dx = at.off;
  const int16_t status = dos(r);
  if (status == STATUS_OK) done = r.ax;
  return status;
}

// Host text to the file through the scratch area, a chunk at a time.
int16_t FileServices::writeText(int16_t handle, std::string_view text, size_t& written) {
  written = 0;
  pc::Memory& memory = context_.machine.memory();
  const pc::Far at = context_.scratchData();
  while (written < text.size()) {
    // 1200 bytes go out as 512, 512 and 176.
    const uint16_t chunk = uint16_t(std::min<size_t>(text.size() - written, SCRATCH_DATA_BYTES));
    memory.writeBlock(at.linear(),
                      {reinterpret_cast<const uint8_t*>(text.data() + written), chunk});
    uint16_t done = 0;
    const int16_t status = transferAt(handle, true, at, chunk, done);
    if (status != STATUS_OK) return status;
    written += done;
    // A short write still returns STATUS_OK, so the caller must compare `written` with the text's
    // length to notice a full disk.
    if (done < chunk) break;
  }
  return STATUS_OK;
}

// File bytes into host memory through the scratch area; stops at a short read.
int16_t FileServices::readText(int16_t handle, char* data, size_t count, size_t& got) {
  got = 0;
  pc::Memory& memory = context_.machine.memory();
  const pc::Far at = context_.scratchData();
  while (got < count) {
    const uint16_t chunk = uint16_t(std::min<size_t>(count - got, SCRATCH_DATA_BYTES));
    uint16_t done = 0;
    const int16_t status = transferAt(handle, false, at, chunk, done);
    if (status != STATUS_OK) return status;
    memory.readBlock(at.linear(), {reinterpret_cast<uint8_t*>(data + got), done});
    got += done;
    // If exactly 512 bytes remain and more are wanted, the next read returns 0 and ends the loop
    // here.
    if (done < chunk) break;
  }
  return STATUS_OK;
}

// An empty name closes `handle`. Otherwise mode 1 creates, 0 and 2 open, and 3 opens for
// appending; for a file that is not empty, mode 3 needs an access that allows reading, because
// seekToAppend reads the last byte. A failed open leaves `handle` as it was.
void FileServices::OpenCloseFile(int16_t mode, std::string_view name, int16_t access,
                                 int16_t attributes, int16_t& handle, int16_t& status) {
  if (name.empty() || name.front() == '\0') {
    status = closeHandle(handle);
    return;
  }
  int16_t opened = 0;
  switch (mode) {
    case 1:
      status = openByName(DOS_CREATE, 0, uint16_t(attributes), name, opened);
      break;
    case 0:
    case 2:
      status = openByName(DOS_OPEN, uint8_t(access), 0, name, opened);
      break;
    case 3:
      status = openByName(DOS_OPEN, uint8_t(access), 0, name, opened);
      if (status == STATUS_OK) {
        status = seekToAppend(opened);
        // The caller never receives this handle, so it is closed here; the close's own status is
        // dropped to keep the cause of the failure.
        if (status != STATUS_OK) closeHandle(opened);
      }
      break;
    default:
      status = STATUS_BAD_MODE;
      return;
  }
  if (status == STATUS_OK) handle = opened;
}

// Operation 0 reads and 1 writes; 10 and 11 do the same with a header before the data. `count` is
// the size wanted on entry and the bytes moved on return.
void FileServices::TransferBlock(int16_t handle, int16_t operation, int32_t position,
                                 uint16_t segment, uint16_t offset, uint16_t& count,
                                 int16_t& status) {
  const bool withHeader = operation == 10 || operation == 11;
  if (operation != 0 && operation != 1 && !withHeader) {
    count = 0;
    status = STATUS_BAD_OPERATION;
    return;
  }
  const uint16_t wanted = count;
  // Cleared before the first DOS call, so each early return reports that no data moved.
  count = 0;
  // Position 0 means "go on from the current position", not the start of the file.
  if (position != 0) {
    uint32_t at = 0;
    status = seek(handle, ORIGIN_START, position, at);
    if (status != STATUS_OK) return;
  }
  const bool write = operation == 1 || operation == 11;
  const pc::Far data{context_.resolve(segment), offset};
  if (withHeader) {
    const pc::Far header = context_.scratchData();
    pc::Memory& memory = context_.machine.memory();
    if (write) {
      // One mark byte and three words make the 7 header bytes. On reading, the header is only
      // stepped over: the data goes to the caller's address and size, not to those stored in it.
      memory.write8(header, IMAGE_HEADER_MARK);
      memory.write16(header + 1, data.seg);
      memory.write16(header + 3, data.off);
      memory.write16(header + 5, wanted);
    }
    uint16_t done = 0;
    status = transferAt(handle, write, header, IMAGE_HEADER_BYTES, done);
    if (status != STATUS_OK) return;
  }
  status = transferAt(handle, write, data, wanted, count);
}

// Blanks `text` and copies the tail into it without changing its size; `length` tells how much is
// tail. The PSP holds the count at 80h and the characters from 81h. One leading space is dropped,
// so a 4-character " A B" gives "A B" and length 3.
void FileServices::GetCommandTail(std::string& text, int16_t& length) {
  std::fill(text.begin(), text.end(), ' ');
  pc::Regs r;
  r.setAh(DOS_GET_PSP);
  context_.machine.int86(0x21, r);
  pc::Memory& memory = context_.machine.memory();
  const uint16_t psp = r.bx;
  // From 81h, 127 characters reach FFh, the last byte of the PSP.
  uint16_t n = std::min<uint16_t>(memory.read8(pc::Far{psp, 0x80}), 127);
  uint16_t from = 0x81;
  if (n > 0 && memory.read8(pc::Far{psp, from}) == ' ') {
    ++from;
    --n;
  }
  // The caller's text is at least 127 characters; a shorter one is not overrun.
  n = uint16_t(std::min<size_t>(n, text.size()));
  for (uint16_t i = 0; i < n; ++i) text[i] = char(memory.read8(pc::Far{psp, uint16_t(from + i)}));
  length = int16_t(n);
}

// Printers count from 1 here and from 0 in the BIOS. Sending stops at the first fault, and `sent`
// is then the number of characters that went out without one.
void FileServices::PrinterWrite(int16_t printer, std::string_view text, int16_t& sent,
                                int16_t& status) {
  pc::Machine& m = context_.machine;
  sent = 0;
  status = 0;
  auto call = [&](uint8_t function, uint8_t ch) {
    pc::Regs r;
    r.setAh(function);
    r.setAl(ch);
    r.dx = uint16_t(printer - 1);
    m.int86(0x17, r);
    return r.ah();
  };
  for (char ch : text) {
    uint8_t state = call(0x02, 0);
    // The character is sent only if the status query shows no fault; the state after sending is
    // then checked by the same test.
    if ((state & PRINTER_FAULT_MASK) == 0) state = call(0x00, uint8_t(ch));
    if (state & PRINTER_FAULT_MASK) {
      // A state of 30h becomes E0h: out of paper, no acknowledge and busy.
      status = int16_t(state ^ PRINTER_INVERT);
      return;
    }
    ++sent;
  }
}

}  // namespace devices
