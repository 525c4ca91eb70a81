#pragma once
// The expanded memory manager: interrupt 67h and the device EMMXXXX0.
//
// Logical pages of 16 KiB live in a backing store owned by the manager; the
// page frame at D000h shows four of them. Mapping a page copies it into the
// frame, unmapping copies the frame back, so what a program writes through
// the frame survives later mappings. A physical page with nothing mapped holds
// no memory (reads FFh, ignores writes).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pc/ems_status.h"
#include "pc/far.h"
#include "pc/regs.h"

namespace pc {

class Machine;

inline constexpr uint16_t EMS_FRAME_SEGMENT = 0xD000;
// The manager's own segment: the device header at offset 0 (name at 0Ah),
// the int 67h entry behind it.
inline constexpr uint16_t EMS_SEGMENT = 0xE000;
inline constexpr uint16_t EMS_NAME_OFFSET = 0x0A;
inline constexpr uint32_t EMS_PAGE_BYTES = 16384;
inline constexpr uint8_t EMS_PHYSICAL_PAGES = 4;
// Handles 1 to 254 are given out; handle 0 belongs to the system.
inline constexpr uint16_t EMS_HANDLE_LIMIT = 255;
// How many handles may have a saved page map at the same time.
inline constexpr uint16_t EMS_SAVE_SLOTS = 32;
inline constexpr uint16_t EMS_UNMAP = 0xFFFF;

class Ems {
 public:
  explicit Ems(Machine& machine);
  ~Ems();
  Ems(const Ems&) = delete;
  Ems& operator=(const Ems&) = delete;

  // False when the machine was built without expanded memory.
  bool present() const { return present_; }
  // The device header carrying "EMMXXXX0"; null when absent.
  Far deviceHeader() const { return present_ ? Far{EMS_SEGMENT, 0} : Far{}; }
  uint16_t totalPages() const { return uint16_t(store_.size()); }
  uint16_t freePages() const;
  uint16_t openHandles() const;

  // Test hook: the next `count` calls of int 67h answer `status` in AH and do
  // nothing else (a busy or failing manager).
  void failNext(EmsStatus status, unsigned count = 1);

 private:
  using Page = std::array<uint8_t, EMS_PAGE_BYTES>;
  struct Handle {
    bool open = false;
    std::vector<uint16_t> pages;  // store indices of the logical pages
  };
  struct Mapping {
    uint16_t handle = 0;  // 0: nothing mapped
    uint16_t logical = 0;
    friend bool operator==(const Mapping&, const Mapping&) = default;
  };
  using PageMap = std::array<Mapping, EMS_PHYSICAL_PAGES>;
  using Function = EmsStatus (Ems::*)(Regs&);
  struct FunctionEntry {
    uint8_t number;
    Function run;
  };
  static const FunctionEntry FUNCTIONS[];

  void installDevice();
  void service(Regs& regs);

  EmsStatus status(Regs& regs);
  EmsStatus pageFrame(Regs& regs);
  EmsStatus pageCounts(Regs& regs);
  EmsStatus allocate(Regs& regs);
  EmsStatus mapPage(Regs& regs);
  EmsStatus deallocate(Regs& regs);
  EmsStatus version(Regs& regs);
  EmsStatus savePageMap(Regs& regs);
  EmsStatus restorePageMap(Regs& regs);
  EmsStatus handleCount(Regs& regs);
  EmsStatus handlePages(Regs& regs);

  Handle* findHandle(uint16_t number);
  // Changes what physical page `physical` shows, copying the old page out of
  // the frame and the new one in.
  void setMapping(uint8_t physical, Mapping to);
  void copyOut(uint8_t physical);
  uint8_t* storeBytes(Mapping mapping);
  uint32_t frameLinear(uint8_t physical) const;

  Machine& machine_;
  bool present_ = false;
  std::vector<std::unique_ptr<Page>> store_;  // null: a free page
  std::array<Handle, EMS_HANDLE_LIMIT> handles_{};
  PageMap map_{};
  std::map<uint16_t, PageMap> saved_;  // by handle
  EmsStatus forced_ = EmsStatus::OK;
  unsigned forcedCount_ = 0;
};

}  // namespace pc
