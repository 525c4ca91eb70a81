#pragma once
// The kernel's part of the program's memory, from the paragraph after the PSP:
// its resident data, its stack, its interrupt handlers, the two swap engines,
// then its entries and start-up code. In expanded-memory mode the resident part
// ends after the expanded-memory engine, in disk mode after the disk engine;
// the entries and start-up code lie in the swap area with the application.

#include <cstdint>

#include "kernel/resident_data.h"
#include "pc/dos/psp.h"

namespace kernel {

constexpr uint16_t AlignParagraph(uint32_t bytes) {
  return uint16_t((bytes + 15) / 16 * 16);
}

// Native handlers, one slot each.
enum class HandlerSlot : uint8_t {
  KEYBOARD,
  TIMER,
  DISK_BIOS,
  ABSOLUTE_READ,
  ABSOLUTE_WRITE,
  DOS_IDLE,
  RESIDENT_SERVICE,
  CRITICAL_ERROR,
  CTRL_BREAK,
  DOS_CALL_FILTER,
  MOUSE_DUMMY,
  COUNT,
};

inline constexpr uint16_t HANDLER_SLOT_BYTES = 8;
inline constexpr uint16_t KERNEL_STACK_BYTES = 1600;
// Room for the code of each swap engine and of the entries and start-up.
inline constexpr uint16_t EMS_ENGINE_BYTES = 0x180;
inline constexpr uint16_t DISK_ENGINE_BYTES = 0x200;
inline constexpr uint16_t ENTRY_CODE_BYTES = 0x300;
// Names and texts handed to DOS by the entries and start-up.
inline constexpr uint16_t SCRATCH_BYTES = 0x100;

inline constexpr uint16_t RESIDENT_DATA_OFFSET = 0;
inline constexpr uint16_t KERNEL_STACK_OFFSET = AlignParagraph(sizeof(ResidentData));
inline constexpr uint16_t HANDLERS_OFFSET = KERNEL_STACK_OFFSET + KERNEL_STACK_BYTES;
inline constexpr uint16_t EMS_ENGINE_OFFSET =
    AlignParagraph(HANDLERS_OFFSET + uint16_t(HandlerSlot::COUNT) * HANDLER_SLOT_BYTES);
inline constexpr uint16_t DISK_ENGINE_OFFSET = EMS_ENGINE_OFFSET + EMS_ENGINE_BYTES;
inline constexpr uint16_t ENTRIES_OFFSET = DISK_ENGINE_OFFSET + DISK_ENGINE_BYTES;
inline constexpr uint16_t SCRATCH_OFFSET = ENTRIES_OFFSET;
inline constexpr uint16_t KERNEL_BYTES = ENTRIES_OFFSET + SCRATCH_BYTES + ENTRY_CODE_BYTES;

// Paragraphs between the PSP and the application's data segment.
inline constexpr uint16_t KERNEL_PARAGRAPHS = KERNEL_BYTES / 16;
// The resident part in paragraphs from the PSP, by parking mode.
inline constexpr uint16_t EMS_RESIDENT_PARAGRAPHS = pc::PSP_PARAGRAPHS + DISK_ENGINE_OFFSET / 16;
inline constexpr uint16_t DISK_RESIDENT_PARAGRAPHS = pc::PSP_PARAGRAPHS + ENTRIES_OFFSET / 16;

// The KernelScreenArea placed at installation when the application set none.
inline constexpr uint16_t DEFAULT_SCREEN_AREA_WORDS = 8192;

constexpr uint16_t HandlerOffset(HandlerSlot slot) {
  return uint16_t(HANDLERS_OFFSET + uint16_t(slot) * HANDLER_SLOT_BYTES);
}

static_assert(KERNEL_BYTES % 16 == 0);

}  // namespace kernel
