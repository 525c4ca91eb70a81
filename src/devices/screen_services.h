#pragma once
// Direct text-screen services: video memory, the retrace wait through the CRT
// status port, frames, scrolling, rectangles, the window store, adapter
// detection and the cursor.

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/box_chars.h"
#include "devices/device_context.h"
#include "pc/bios/video.h"

namespace devices {

// A forward declaration is enough, since the class is used here only as a return type and by
// reference.
class VideoAccess;

inline constexpr uint16_t COLOUR_SEGMENT = pc::COLOUR_TEXT_SEGMENT;
inline constexpr uint16_t MONO_SEGMENT = pc::MONO_TEXT_SEGMENT;
inline constexpr uint16_t SEGMENT_UNKNOWN = 0x00FF;
static_assert(ScreenState{}.ServiceSegment == SEGMENT_UNKNOWN);

// WindowStore operations and status codes.
inline constexpr int16_t STORE_MAKE = 0;
inline constexpr int16_t STORE_SAVE = 1;
inline constexpr int16_t STORE_RESTORE = 2;
inline constexpr int16_t STORE_SHRINK = 3;
inline constexpr int16_t STORE_FRAME = 4;
inline constexpr int16_t STORE_OK = 0;
inline constexpr int16_t STORE_NO_SEGMENT = 1;
inline constexpr int16_t STORE_BAD_WINDOW = 2;
inline constexpr int16_t STORE_SLOT_TOO_SMALL = 3;
inline constexpr int16_t STORE_NO_SPACE = 4;
inline constexpr int16_t STORE_TOO_BIG = 5;
inline constexpr int16_t STORE_BAD_OPERATION = 10;
inline constexpr int16_t STORE_BAD_RECTANGLE = 11;

class ScreenServices {
 public:
  explicit ScreenServices(DeviceContext& context) : context_(context) {}

  // DATA_SEGMENT turns off the wait without changing the segment. The colour segment asks the BIOS
  // whether a wait is needed; other values are stored with the wait off.
  void SetVideoSegment(uint16_t segment);
  void CopyBlock(uint16_t srcSeg, uint16_t srcOff, uint16_t count, uint16_t dstSeg,
                 uint16_t dstOff);
  // Pages run from 0 to 3. Another page, or a count of 0 or less, leaves the screen untouched.
  void PaintAttribute(int16_t page, int16_t row, int16_t col, int16_t attr, int16_t count);
  void PrintText(std::string_view text, int16_t page, int16_t row, int16_t col, int16_t attr);
  // The caller sizes `text` beforehand; an empty string reads nothing.
  void ReadScreenText(std::string& text, int16_t page, int16_t row, int16_t col, int16_t count);
  void ReadScreenCell(int16_t row, int16_t col, int16_t& ch, int16_t& attr);
  void DrawBox(int16_t fillAttr, int16_t style, int16_t frameAttr, int16_t page, int16_t row1,
               int16_t col1, int16_t row2, int16_t col2);
  void ScrollRegion(int16_t page, int16_t top, int16_t left, int16_t width, int16_t height,
                    int16_t direction, int16_t distance, int16_t fillChar, int16_t fillAttr);
  // The buffer needs two bytes per cell: 3 rows of 10 columns take 60. Page 0 is used.
  void SaveRect(int16_t cellsPerRow, int16_t top, int16_t left, int16_t bottom, int16_t right,
                uint16_t bufferSeg, uint16_t bufferOff);
  void RestoreRect(int16_t cellsPerRow, int16_t top, int16_t left, int16_t bottom, int16_t right,
                   uint16_t bufferSeg, uint16_t bufferOff);
  // `page` carries the byte count of operation 3, `style` the store size of operation 0.
  void WindowStore(int16_t frameAttr, uint16_t storeSeg, int16_t operation, int16_t page,
                   int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t window,
                   int16_t style, int16_t& status);
  void DetectDisplay(int16_t& mode, int16_t& columns, int16_t& rows, int16_t& memory,
                     int16_t& flags);
  // A zero row or column keeps that coordinate, and `visible` 0 ignores the two line numbers.
  void SetCursor(int16_t page, int16_t row, int16_t col, int16_t visible, int16_t startLine,
                 int16_t endLine);

  uint16_t ServiceSegment() const { return state().ServiceSegment; }
  bool NoRetraceWait() const { return state().NoRetraceWait != 0; }

 private:
  // GetVideoSegment: decides the segment and the retrace wait at first use.
  VideoAccess video();
  bool egaBiosAnswers();
  void drawFrame(VideoAccess& video, const BoxChars& chars, int16_t fillAttr, int16_t frameAttr,
                 int16_t page, int16_t row1, int16_t col1, int16_t row2, int16_t col2);
  // `save` true copies screen to buffer, false copies buffer to screen.
  void copyRect(bool save, uint16_t rowBytes, int16_t page, int16_t top, int16_t left,
                int16_t bottom, int16_t right, pc::Far buffer);

  // The segment and the retrace wait live in the device area, so that every
  // view of the area (a hook's, say) decides them once.
  ScreenState& state() const { return context_.state().screen; }

  DeviceContext& context_;
};

}  // namespace devices
