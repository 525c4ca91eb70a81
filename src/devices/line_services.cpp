// The buffered line reader and the line writer of the file services.
#include <algorithm>
#include <cstring>

#include "devices/file_services.h"

namespace devices {
namespace {

constexpr size_t READ_UNIT = 512;
constexpr uint8_t OPEN_READ = 0x00, OPEN_READ_WRITE = 0x02;
constexpr uint8_t DOS_CREATE = 0x3C, DOS_OPEN = 0x3D;
constexpr char CR = 0x0D, LF = 0x0A;

}  // namespace

void FileServices::forgetInput() {
  lines().InHandle = 0;
  lines().InEndSeen = false;
  lines().InHeld = 0;
  lines().InLastLength = 0;
  lines().InLineReturned = false;
}

void FileServices::CloseLineInput() {
  if (lines().InHandle != 0) closeHandle(lines().InHandle);
  forgetInput();
}

// Looks for the first CR LF in the held bytes; returns 0 and the line's
// length when found, STATUS_NO_LINE_END otherwise.
int16_t FileServices::lineFound(std::string& buffer, int16_t& length) {
  for (size_t i = 0; i + 1 < lines().InHeld; ++i) {
    if (buffer[i] == CR && buffer[i + 1] == LF) {
      length = int16_t(std::min<size_t>(i, INT16_MAX));
      lines().InLastLength = i;
      lines().InLineReturned = true;
      return STATUS_OK;
    }
  }
  return STATUS_NO_LINE_END;
}

void FileServices::ReadLine(std::string_view name, std::string& buffer, int16_t& length,
                            int16_t& status) {
  length = 0;
  const size_t capacity = buffer.size();
  if (lines().InHandle == 0) {
    int16_t handle = 0;
    status = openByName(DOS_OPEN, OPEN_READ, 0, name, handle);
    if (status != STATUS_OK) return;
    forgetInput();
    lines().InHandle = handle;
  }
  // A buffer shorter than the bytes held (the caller changed it) keeps what fits.
  lines().InHeld = std::min(lines().InHeld, capacity);
  if (lines().InLineReturned) {
    const size_t drop = std::min(lines().InLastLength + 2, lines().InHeld);
    std::memmove(buffer.data(), buffer.data() + drop, lines().InHeld - drop);
    lines().InHeld -= drop;
    lines().InLineReturned = false;
  }
  if (lineFound(buffer, length) == STATUS_OK) {
    status = STATUS_OK;
    return;
  }
  if (lines().InEndSeen) {
    if (lines().InHeld > 0) {
      length = int16_t(std::min<size_t>(lines().InHeld, INT16_MAX));
      lines().InHeld = 0;
      status = STATUS_OK;
      return;
    }
    CloseLineInput();
    status = STATUS_END_OF_FILE;
    return;
  }
  const size_t free = capacity - lines().InHeld;
  const size_t ask = free < READ_UNIT ? free : free - free % READ_UNIT;
  size_t got = 0;
  status = readText(lines().InHandle, buffer.data() + lines().InHeld, ask, got);
  if (status != STATUS_OK) {
    CloseLineInput();
    return;
  }
  if (got < ask) lines().InEndSeen = true;
  lines().InHeld += got;
  if (lines().InHeld == 0) {
    CloseLineInput();
    status = STATUS_END_OF_FILE;
    return;
  }
  const auto end =
      std::find(buffer.begin(), buffer.begin() + ptrdiff_t(lines().InHeld), char(END_OF_FILE_BYTE));
  if (end != buffer.begin() + ptrdiff_t(lines().InHeld)) {
    lines().InEndSeen = true;
    lines().InHeld = size_t(end - buffer.begin());
  }
  status = lineFound(buffer, length);
}

void FileServices::WriteLine(std::string_view name, std::string_view text, int16_t mode,
                             int16_t& status) {
  if (lines().OutHandle == 0) {
    int16_t handle = 0;
    if (mode != 0) {
      status = openByName(DOS_OPEN, OPEN_READ_WRITE, 0, name, handle);
      if (status == STATUS_OK) {
        status = seekToAppend(handle);
        if (status != STATUS_OK) closeHandle(handle);
      }
    } else {
      status = openByName(DOS_CREATE, 0, 0, name, handle);
    }
    if (status != STATUS_OK) return;
    lines().OutHandle = handle;
  }
  uint32_t lineStart = 0;
  const bool startKnown = seek(lines().OutHandle, ORIGIN_HERE, 0, lineStart) == STATUS_OK;
  // The end-of-file byte goes behind every line and the next line writes over it:
  // a line is kept only when its end byte fits too, so that a disk that fills up,
  // or a program that never gets to close the file, leaves it ending with 1Ah.
  const char eof = char(END_OF_FILE_BYTE);
  for (std::string_view part : {text, std::string_view("\r\n", 2), std::string_view(&eof, 1)}) {
    size_t written = 0;
    status = writeText(lines().OutHandle, part, written);
    if (status == STATUS_OK && written < part.size()) status = STATUS_SHORT_WRITE;
    if (status != STATUS_OK) {
      // The lines before stay whole: the part of this one that got through is
      // cut off and the file ends with its end-of-file byte where it began.
      if (startKnown) endFileAt(lines().OutHandle, lineStart);
      // The file is closed at once; CloseLineOutput then has nothing left to do.
      closeHandle(lines().OutHandle);
      lines().OutHandle = 0;
      return;
    }
  }
  uint32_t at = 0;
  status = seek(lines().OutHandle, ORIGIN_HERE, -1, at);
  if (status != STATUS_OK) {
    closeHandle(lines().OutHandle);
    lines().OutHandle = 0;
  }
}

// After a failed write: the file ends with 1Ah where the failed line began. The
// byte goes in first, over the line's first byte where one got through, so that
// it needs no room that only the cut would give back; a disk that refuses it still
// gets the cut, so the lines before stay whole.
void FileServices::endFileAt(int16_t handle, uint32_t position) {
  uint32_t at = 0;
  if (seek(handle, ORIGIN_START, int32_t(position), at) != STATUS_OK) return;
  size_t written = 0;
  const char eof = char(END_OF_FILE_BYTE);
  writeText(handle, std::string_view(&eof, 1), written);
  // A write of no bytes sets the end of the file at the file pointer.
  uint16_t done = 0;
  transferAt(handle, true, context_.scratchData(), 0, done);
}

void FileServices::CloseLineOutput(int16_t& status) {
  status = STATUS_OK;
  if (lines().OutHandle == 0) return;
  size_t written = 0;
  const char eof = char(END_OF_FILE_BYTE);
  status = writeText(lines().OutHandle, std::string_view(&eof, 1), written);
  if (status == STATUS_OK && written != 1) status = STATUS_SHORT_WRITE;
  const int16_t closed = closeHandle(lines().OutHandle);
  if (status == STATUS_OK) status = closed;
  lines().OutHandle = 0;
}

}  // namespace devices
