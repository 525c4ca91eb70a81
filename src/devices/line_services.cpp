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
  inHandle_ = 0;
  inEndSeen_ = false;
  inHeld_ = 0;
  inLastLength_ = 0;
  inLineReturned_ = false;
}

void FileServices::CloseLineInput() {
  if (inHandle_ != 0) closeHandle(inHandle_);
  forgetInput();
}

// Looks for the first CR LF in the held bytes; returns 0 and the line's
// length when found, STATUS_NO_LINE_END otherwise.
int16_t FileServices::lineFound(std::string& buffer, int16_t& length) {
  for (size_t i = 0; i + 1 < inHeld_; ++i) {
    if (buffer[i] == CR && buffer[i + 1] == LF) {
      length = int16_t(std::min<size_t>(i, INT16_MAX));
      inLastLength_ = i;
      inLineReturned_ = true;
      return STATUS_OK;
    }
  }
  return STATUS_NO_LINE_END;
}

void FileServices::ReadLine(std::string_view name, std::string& buffer, int16_t& length,
                            int16_t& status) {
  length = 0;
  const size_t capacity = buffer.size();
  if (inHandle_ == 0) {
    int16_t handle = 0;
    status = openByName(DOS_OPEN, OPEN_READ, 0, name, handle);
    if (status != STATUS_OK) return;
    forgetInput();
    inHandle_ = handle;
  }
  // A buffer shorter than the bytes held (the caller changed it) keeps what fits.
  inHeld_ = std::min(inHeld_, capacity);
  if (inLineReturned_) {
    const size_t drop = std::min(inLastLength_ + 2, inHeld_);
    std::memmove(buffer.data(), buffer.data() + drop, inHeld_ - drop);
    inHeld_ -= drop;
    inLineReturned_ = false;
  }
  if (lineFound(buffer, length) == STATUS_OK) {
    status = STATUS_OK;
    return;
  }
  if (inEndSeen_) {
    if (inHeld_ > 0) {
      length = int16_t(std::min<size_t>(inHeld_, INT16_MAX));
      inHeld_ = 0;
      status = STATUS_OK;
      return;
    }
    CloseLineInput();
    status = STATUS_END_OF_FILE;
    return;
  }
  const size_t free = capacity - inHeld_;
  const size_t ask = free < READ_UNIT ? free : free - free % READ_UNIT;
  size_t got = 0;
  status = readText(inHandle_, buffer.data() + inHeld_, ask, got);
  if (status != STATUS_OK) {
    CloseLineInput();
    return;
  }
  if (got < ask) inEndSeen_ = true;
  inHeld_ += got;
  if (inHeld_ == 0) {
    CloseLineInput();
    status = STATUS_END_OF_FILE;
    return;
  }
  const auto end =
      std::find(buffer.begin(), buffer.begin() + ptrdiff_t(inHeld_), char(END_OF_FILE_BYTE));
  if (end != buffer.begin() + ptrdiff_t(inHeld_)) {
    inEndSeen_ = true;
    inHeld_ = size_t(end - buffer.begin());
  }
  status = lineFound(buffer, length);
}

void FileServices::WriteLine(std::string_view name, std::string_view text, int16_t mode,
                             int16_t& status) {
  if (outHandle_ == 0) {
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
    outHandle_ = handle;
  }
  uint32_t lineStart = 0;
  const bool startKnown = seek(outHandle_, ORIGIN_HERE, 0, lineStart) == STATUS_OK;
  // The end-of-file byte goes behind every line and the next line writes over it:
  // a line is kept only when its end byte fits too, so that a disk that fills up,
  // or a program that never gets to close the file, leaves it ending with 1Ah.
  const char eof = char(END_OF_FILE_BYTE);
  for (std::string_view part : {text, std::string_view("\r\n", 2), std::string_view(&eof, 1)}) {
    size_t written = 0;
    status = writeText(outHandle_, part, written);
    if (status == STATUS_OK && written < part.size()) status = STATUS_SHORT_WRITE;
    if (status != STATUS_OK) {
      // The lines before stay whole: the part of this one that got through is
      // cut off and the file ends with its end-of-file byte where it began.
      if (startKnown) endFileAt(outHandle_, lineStart);
      // The file is closed at once; CloseLineOutput then has nothing left to do.
      closeHandle(outHandle_);
      outHandle_ = 0;
      return;
    }
  }
  uint32_t at = 0;
  status = seek(outHandle_, ORIGIN_HERE, -1, at);
  if (status != STATUS_OK) {
    closeHandle(outHandle_);
    outHandle_ = 0;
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
  if (outHandle_ == 0) return;
  size_t written = 0;
  const char eof = char(END_OF_FILE_BYTE);
  status = writeText(outHandle_, std::string_view(&eof, 1), written);
  if (status == STATUS_OK && written != 1) status = STATUS_SHORT_WRITE;
  const int16_t closed = closeHandle(outHandle_);
  if (status == STATUS_OK) status = closed;
  outHandle_ = 0;
}

}  // namespace devices
