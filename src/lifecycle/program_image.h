#pragma once
// The calculator program's image in the machine's memory, from its data
// segment up: the state record (calculator, keypad input, outer layer, tape), the
// device services' area (scratch bytes, hook slots and their state), then the paragraph-aligned
// arrays that the screen services address by segment.

#include <cstdint>
#include <type_traits>

#include "devices/device_context.h"
#include "engine/calc_state.h"
#include "engine/fixed_text.h"
#include "engine/keypad_state.h"
#include "lifecycle/screen_image_file.h"
#include "lifecycle/tape_state.h"

namespace lifecycle {

// The outer layer's variables of start-up and the pop-up cycle.
struct OuterState {
  int16_t ScreenBytes;
  int16_t ScreenRows, ScreenColumns;
  int16_t CalcVideoMode;
  int16_t AdapterFlags;
  int16_t HostVideoMode, WakeReason;
  int16_t CallStatus;
  int16_t MousePresent, MouseButtonCount;
  uint16_t VideoSegment;
  int16_t HostCursorStart, HostCursorEnd, HostCursorVisible;
  engine::FixedText<32> SavedStatusText, SavedHistoryUpper, SavedHistoryLower;
  engine::FixedText<16> ScreenImageName;
  bool StartFileError;
  bool QuickWindow;  // the window's animation draws its stages without pauses
};

struct ProgramState {
  engine::CalcState calc;
  engine::KeypadState keypad;
  OuterState outer;
  TapeState tape;
};
static_assert(std::is_trivially_copyable_v<ProgramState>);

inline constexpr uint16_t HOST_SCREEN_BYTES = 8002;  // HostScreen(0 .. 4000)
inline constexpr uint16_t HOST_STRIP41_BYTES = 4002;
inline constexpr uint16_t HOST_STRIP42_BYTES = 3902;
inline constexpr uint16_t HOST_STRIP59_BYTES = 2202;

constexpr uint16_t Paragraphs(uint32_t bytes) {
  return uint16_t((bytes + 15) / 16);
}

// Paragraph offsets from the data segment.
inline constexpr uint16_t SCRATCH_OFFSET = uint16_t(Paragraphs(sizeof(ProgramState)) * 16);
inline constexpr uint16_t WINDOW_IMAGES_PARA =
    Paragraphs(uint32_t(SCRATCH_OFFSET) + devices::DEVICE_AREA_BYTES);
inline constexpr uint16_t HOST_SCREEN_PARA =
    WINDOW_IMAGES_PARA + Paragraphs(WINDOW_IMAGE_WORDS * 2u);
inline constexpr uint16_t HOST_STRIP41_PARA = HOST_SCREEN_PARA + Paragraphs(HOST_SCREEN_BYTES);
inline constexpr uint16_t HOST_STRIP42_PARA = HOST_STRIP41_PARA + Paragraphs(HOST_STRIP41_BYTES);
inline constexpr uint16_t HOST_STRIP59_PARA = HOST_STRIP42_PARA + Paragraphs(HOST_STRIP42_BYTES);
// The whole image, in paragraphs from the data segment.
inline constexpr uint16_t IMAGE_PARAGRAPHS = HOST_STRIP59_PARA + Paragraphs(HOST_STRIP59_BYTES);

static_assert(SCRATCH_OFFSET + devices::DEVICE_AREA_BYTES <= 0x10000,
              "the scratch bytes must lie within the data segment");

}  // namespace lifecycle
