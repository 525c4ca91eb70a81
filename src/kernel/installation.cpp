// The first GoToSleep: the program's memory is fixed, the kernel takes over
// the vectors it watches, parks the application's image and stays resident.
#include "kernel/activation.h"
#include "kernel/disk_swap.h"
#include "kernel/dos_call.h"
#include "kernel/ems_swap.h"
#include "kernel/hot_key.h"
#include "kernel/kernel.h"
#include "kernel/mouse_handler.h"
#include "kernel/popup.h"
#include "kernel/popup_services.h"
#include "kernel/resident_service.h"
#include "kernel/vector_set.h"
#include "protocol/resident.h"

namespace kernel {

namespace {

constexpr uint16_t APPLICATION_DATA_PARAGRAPHS = 4096;  // the first 64 KiB

using Handler = void (*)(KernelCore& core, pc::Regs& regs);

// A routine of the kernel in its handler slot; it finds the resident data by
// the segment it was given, so it holds nothing that could go stale.
pc::Far Place(pc::Machine& machine, uint16_t segment, HandlerSlot slot, Handler handler,
              pc::NativeReturn kind = pc::NativeReturn::IRET) {
  return machine.installNative(
      pc::Far{segment, HandlerOffset(slot)},
      [m = &machine, segment, handler](pc::Regs& regs) {
        KernelCore core(*m, segment);
        handler(core, regs);
      },
      kind);
}

pc::Far GetVector(pc::Machine& machine, uint8_t number) {
  const pc::Regs got = Dos(machine, uint16_t(0x3500 | number));
  return pc::Far{got.es, got.bx};
}

void SetVector(pc::Machine& machine, uint8_t number, pc::Far target) {
  pc::Regs set;
  set.ds = target.seg;
  set.dx = target.off;
  Dos(machine, uint16_t(0x2500 | number), set);
}

void Timer(KernelCore& core, pc::Regs& regs) {
  TimerInterrupt(core, regs, PopUp);
}
void Idle(KernelCore& core, pc::Regs& regs) {
  IdleInterrupt(core, regs, PopUp);
}
// The three disk entries share one handler and differ only in the previous vector they pass on,
// which Install has recorded before it points an interrupt here.
void DiskBios(KernelCore& core, pc::Regs& regs) {
  DiskInterrupt(core, regs, core.data.previous13);
}
void AbsoluteRead(KernelCore& core, pc::Regs& regs) {
  DiskInterrupt(core, regs, core.data.previous25);
}
void AbsoluteWrite(KernelCore& core, pc::Regs& regs) {
  DiskInterrupt(core, regs, core.data.previous26);
}

}  // namespace

// Fills the slots but changes no vector; Install does that afterwards, so an interrupt cannot
// arrive at an empty slot.
void Kernel::placeHandlers() {
  const uint16_t seg = kernelSegment();
  Place(machine_, seg, HandlerSlot::KEYBOARD, KeyboardInterrupt);
  machine_.declareTickCatchUp(Place(machine_, seg, HandlerSlot::TIMER, Timer),
                              TimerCatchUp(machine_, seg));
  Place(machine_, seg, HandlerSlot::DISK_BIOS, DiskBios);
  Place(machine_, seg, HandlerSlot::ABSOLUTE_READ, AbsoluteRead);
  Place(machine_, seg, HandlerSlot::ABSOLUTE_WRITE, AbsoluteWrite);
  machine_.declareTickCatchUp(Place(machine_, seg, HandlerSlot::DOS_IDLE, Idle),
                              IdleCatchUp(machine_, seg));
  Place(machine_, seg, HandlerSlot::RESIDENT_SERVICE, ResidentService);
  Place(machine_, seg, HandlerSlot::CRITICAL_ERROR, CriticalErrorHandler);
  Place(machine_, seg, HandlerSlot::CTRL_BREAK, CtrlBreakHandler);
  Place(machine_, seg, HandlerSlot::DOS_CALL_FILTER, DosCallFilter);
}

// Runs in a fixed order: record the application's state, shrink the block, put the start vectors
// back, hook the kernel's, park the image, stay resident. GoToSleep takes a true result to mean
// that the program has been woken.
bool Kernel::Install(int16_t keyOrMode, int16_t maskOrReason) {
  ResidentData& d = data();
  KernelSettings& s = d.settings;
  KernelCore k = core();
  placeHandlers();
  if (!s.screenAreaSet) {
    s.screenAreaWords = DEFAULT_SCREEN_AREA_WORDS;
    s.screenAreaSegment = uint16_t(d.records.dataSegment + s.imageEnd);
  }
  const pc::Far previousBreak = GetVector(machine_, 0x1B);
  SetVector(machine_, 0x1B, k.at(HandlerOffset(HandlerSlot::CTRL_BREAK)));
  const pc::Regs& context = machine_.tasks().currentTask().context();
  d.app = AppContext{context.ds, context.es, context.bp, context.ss, context.sp};
  TakeVectorSet(machine_, d.appVectors);
  ActivationState& a = d.activation;
  a.hotKeyScan = uint8_t(keyOrMode);
  a.hotKeyMask = uint16_t(maskOrReason);
  // Read before the SetVector calls below; read after them, each would name the kernel's own
  // handler, which would then chain to itself.
  d.previous09 = GetVector(machine_, 0x09);
  d.previous08 = GetVector(machine_, 0x08);
  d.previous13 = GetVector(machine_, 0x13);
  d.previous25 = GetVector(machine_, 0x25);
  d.previous26 = GetVector(machine_, 0x26);
  d.previous28 = GetVector(machine_, 0x28);
  // Function 34h returns the address of the InDOS flag. Keeping the address lets the flag be read
  // from memory, without a DOS call at a moment when DOS may be busy.
  const pc::Regs inDos = Dos(machine_, 0x3400);
  a.inDos = pc::Far{inDos.es, inDos.bx};
  s.installed = true;

  const uint16_t image = imageParagraphs();
  pc::Regs resize;
  resize.es = psp_;
  resize.bx = image;
  if (Dos(machine_, 0x4A00, resize).carry()) {
    // Nothing stays installed; the application's own Ctrl-Break comes back.
    SetVector(machine_, 0x1B, previousBreak);
    return false;
  }
  // The start set goes in before the kernel's handlers: in the other order, a vector that is in
  // both would lose its hook.
  InstallVectorSet(machine_, d.records.startVectorSet);
  SetVector(machine_, 0x09, k.at(HandlerOffset(HandlerSlot::KEYBOARD)));
  SetVector(machine_, 0x08, k.at(HandlerOffset(HandlerSlot::TIMER)));
  SetVector(machine_, 0x13, k.at(HandlerOffset(HandlerSlot::DISK_BIOS)));
  SetVector(machine_, 0x25, k.at(HandlerOffset(HandlerSlot::ABSOLUTE_READ)));
  SetVector(machine_, 0x26, k.at(HandlerOffset(HandlerSlot::ABSOLUTE_WRITE)));
  SetVector(machine_, 0x28, k.at(HandlerOffset(HandlerSlot::DOS_IDLE)));

  SwapState& swap = d.swap;
  // The whole image stays resident unless a parking mode below lowers this, so conventional memory
  // gets a swap area of 0 paragraphs.
  swap.residentParagraphs = image;
  if (s.parking == ParkingMode::DISK) {
    swap.residentParagraphs = DISK_RESIDENT_PARAGRAPHS;
  } else if (s.parking == ParkingMode::EXPANDED_MEMORY) {
    // To park 20000 paragraphs: 20000 / 1024 is 19, plus 2 makes 21 pages, that is 20 chunks and
    // the spare. With too few free pages the mode falls back to conventional memory and the full
    // resident size stands.
    const uint16_t pages = EmsPagesFor(uint16_t(image - EMS_RESIDENT_PARAGRAPHS));
    if (pages <= d.records.emsFreePages) {
      swap.residentParagraphs = EMS_RESIDENT_PARAGRAPHS;
      swap.emsPages = pages;
    } else {
      s.parking = ParkingMode::CONVENTIONAL_MEMORY;
    }
  }
  // With psp_ at 1000h, an image of 5000h and 600h of it resident, the area starts at 1600h and
  // takes 4A00h paragraphs, ending at 6000h with the image.
  swap.start = uint16_t(psp_ + swap.residentParagraphs);
  swap.paragraphs = uint16_t(image - swap.residentParagraphs);
  if (s.parking == ParkingMode::DISK) {
    swap.active = true;
    // The kernel's critical error handler stands in only while the swap file is written; then the
    // handler found here returns.
    const pc::Far previous24 = GetVector(machine_, 0x24);
    SetVector(machine_, 0x24, k.at(HandlerOffset(HandlerSlot::CRITICAL_ERROR)));
    WriteSwapFile(k, SwapFile::APPLICATION);
    SetVector(machine_, 0x24, previous24);
  } else if (s.parking == ParkingMode::EXPANDED_MEMORY) {
    swap.active = true;
    EmsSwap(k).InitialCopy();
  }
  SetVector(machine_, protocol::RESIDENT_SERVICE,
            k.at(HandlerOffset(HandlerSlot::RESIDENT_SERVICE)));
  // The exchange returns the handler it replaces, so appMouse keeps the application's own while
  // the one from the program's start is back in force.
  if (d.records.mousePresent) d.appMouse = SetMouseHandler(machine_, d.records.startMouseHandler);
  d.heap.top = s.screenAreaSegment;
  // An imageEnd of 5000h leaves 4000h paragraphs to hand out. One of 800h lies within the first 64
  // KiB and gives 0, where the bare subtraction would wrap to a huge heap.
  d.heap.freeParagraphs = s.imageEnd > APPLICATION_DATA_PARAGRAPHS
                              ? uint16_t(s.imageEnd - APPLICATION_DATA_PARAGRAPHS)
                              : 0;
  d.heap.allocatedParagraphs = 0;
  a.settleTicks = 1;
  a.popUpActive = 0;
  pc::Regs keep;
  // Function 31h keeps only this many paragraphs and gives the rest of the block back to DOS,
  // which may load other programs there. The image must therefore be parked before this call.
  keep.dx = swap.residentParagraphs;
  Dos(machine_, 0x3100, keep);
  return true;
}

}  // namespace kernel
