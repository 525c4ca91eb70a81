/*
 * Lays the resident data over the program's own memory, records what the machine offers and runs
 * the application, whose setup calls then fill in the settings that Install reads at the first
 * GoToSleep. Order matters among those calls. ProbeFreeMemory sets imageEnd, from which the screen
 * area's segment and the image size are computed, so it comes before them. The tag and the reuse
 * flag count only if set before UseDiskSwap, which chooses the files at once.
 */
#include "kernel/kernel.h"

#include <algorithm>
#include <new>

#include "kernel/disk_swap.h"
#include "kernel/dos_call.h"
#include "kernel/ems_swap.h"
#include "kernel/mouse_handler.h"
#include "kernel/swap_file_names.h"
#include "kernel/vector_set.h"
#include "pc/dos/dos.h"
#include "pc/machine_fault.h"
#include "pc/native_table.h"
#include "protocol/resident.h"

namespace kernel {

namespace {

constexpr uint16_t PROBE_PARAGRAPHS = 1000;
constexpr uint16_t DIRECTORY_LIMIT = 66;
constexpr uint8_t EMS_MIN_VERSION = 0x32;
constexpr char REMOVED_TEXT[] = "removed from memory.$";

pc::Regs Ems(pc::Machine& machine, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  machine.int86(0x67, regs);
  return regs;
}

}  // namespace

int Kernel::ProgramEntry(uint16_t psp, const Application& application) {
  psp_ = psp;
  // data() finds its block through psp_, so psp_ is set first; until the struct is constructed
  // here, that memory holds no valid fields.
  new (&data()) ResidentData{};
  ResidentData& d = data();
  d.records.psp = psp;
  d.records.dataSegment = uint16_t(kernelSegment() + KERNEL_PARAGRAPHS);
  std::copy_n(REMOVED_TEXT, sizeof REMOVED_TEXT, d.removedText.begin());
  // The dummy mouse handler: a far return that does nothing.
  machine_.memory().write8(pc::Far{kernelSegment(), HandlerOffset(HandlerSlot::MOUSE_DUMMY)},
                           pc::OPCODE_RETF);
  detectDisplay();
  pc::Regs get;
  get.setAl(protocol::RESIDENT_SERVICE);
  get = Dos(machine_, uint16_t(0x3500 | protocol::RESIDENT_SERVICE), get);
  // Taken before Install points this vector at the present copy, so that RegisterResidentCopy can
  // question whoever held it earlier.
  d.records.savedVector66 = pc::Far{get.es, get.bx};
  detectMouse();
  // On an older DOS the program ends with exit code 0 and the application never runs. Function 09h
  // prints up to the '$'.
  if (!dosVersionOk()) {
    pc::Regs print;
    const pc::Far text = PutText(machine_, scratch(), "DOS 3.00 or later required\a", '$');
    print.ds = text.seg;
    print.dx = text.off;
    Dos(machine_, 0x0900, print);
    return 0;
  }
  // Taken before the application can change a vector, as Install and RemoveFromMemory both put
  // this set back.
  TakeVectorSet(machine_, d.records.startVectorSet);
  detectExpandedMemory();
  return application(*this, d.records.dataSegment);
}

void Kernel::detectDisplay() {
  pc::Regs regs;
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  machine_.int86(0x10, regs);
  // An EGA or VGA BIOS answers this call with its memory size in BL; an older one leaves the 10h
  // that was passed in.
  data().records.noRetrace = regs.bl() != 0x10;
}

void Kernel::detectMouse() {
  const pc::Far vector = machine_.vector(0x33);
  // Without a driver the vector may be null or point at a bare IRET. Calling through a null one
  // would run whatever lies at address 0.
  if (vector.seg == 0 || machine_.memory().read8(vector.linear()) == pc::OPCODE_IRET) return;
  pc::Regs reset;
  machine_.int86(0x33, reset);
  if (reset.ax == 0) return;
  StartRecords& r = data().records;
  r.mousePresent = true;
  // Exchange the user handler for the dummy and back, to learn what it was.
  const MouseHandlerRecord dummy{pc::Far{kernelSegment(), HandlerOffset(HandlerSlot::MOUSE_DUMMY)},
                                 0x1F};
  r.startMouseHandler = SetMouseHandler(machine_, dummy);
  SetMouseHandler(machine_, r.startMouseHandler);
}

bool Kernel::dosVersionOk() {
  const pc::Regs version = Dos(machine_, 0x3000);
  data().records.dosMajor = version.al();
  return version.al() >= 3;
}

// Int 67h is called only once the device has opened and the vector is set. The records are written
// at the very end, so a test that fails on the way leaves them as ProgramEntry initialised them.
void Kernel::detectExpandedMemory() {
  const pc::Far name = PutText(machine_, scratch(), "EMMXXXX0", '\0');
  pc::Regs open;
  open.ds = name.seg;
  open.dx = name.off;
  open = Dos(machine_, 0x3D00, open);
  if (open.carry()) return;
  const uint16_t handle = open.ax;
  bool usable = machine_.vector(0x67).seg != 0;
  if (usable) {
    pc::Regs ioctl;
    ioctl.bx = handle;
    usable = !Dos(machine_, 0x4407, ioctl).carry();
  }
  pc::Regs close;
  close.bx = handle;
  Dos(machine_, 0x3E00, close);
  if (!usable || Ems(machine_, 0x4000).ah() != 0) return;
  const pc::Regs version = Ems(machine_, 0x4600);
  // The version comes as packed decimal, 3.2 as 32h, so a plain comparison puts versions in order.
  if (version.ah() != 0 || version.al() < EMS_MIN_VERSION) return;
  const pc::Regs frame = Ems(machine_, 0x4100);
  const pc::Regs pages = Ems(machine_, 0x4200);
  if (frame.ah() != 0 || pages.ah() != 0) return;
  StartRecords& r = data().records;
  r.emsFrameSegment = frame.bx;
  r.emsFreePages = pages.bx;
  r.emsTotalPages = pages.dx;
}

// Allocates a block and frees it at once, just to learn where DOS places it. With the data segment
// at 2000h and the block at 5001h, imageEnd becomes 3001h. If the allocation fails, distance is
// the largest free block instead and imageEnd keeps its value.
void Kernel::ProbeFreeMemory(int16_t& distance, int16_t& status) {
  pc::Regs alloc;
  alloc.bx = PROBE_PARAGRAPHS;
  alloc = Dos(machine_, 0x4800, alloc);
  if (alloc.carry()) {
    status = int16_t(alloc.ax);
    distance = int16_t(alloc.bx);
    return;
  }
  const uint16_t block = alloc.ax;
  pc::Regs release;
  release.es = block;
  release = Dos(machine_, 0x4900, release);
  if (release.carry()) {
    status = int16_t(release.ax);
    distance = 0;
    return;
  }
  KernelSettings& s = data().settings;
  s.imageEnd = uint16_t(block - data().records.dataSegment);
  distance = int16_t(s.imageEnd);
  status = STATUS_OK;
}

void Kernel::SetKernelScreenArea(int16_t sizeBytes) {
  KernelSettings& s = data().settings;
  // The inner cast comes before the division: 40000 bytes arrive as -25536, turn back into 40000
  // and give 20000 words.
  s.screenAreaWords = uint16_t(uint16_t(sizeBytes) / 2);
  s.screenAreaSegment = uint16_t(data().records.dataSegment + s.imageEnd);
  s.screenAreaSet = true;
}

void Kernel::KeepScreenOnReturn() {
  data().settings.keepScreen = true;
}

void Kernel::RegisterResidentCopy(std::string_view name, int16_t id, int16_t& status) {
  KernelSettings& s = data().settings;
  const size_t length = std::min<size_t>(name.size(), RESIDENT_NAME_CHARS);
  s.residentName.fill('\0');
  std::copy_n(name.begin(), length, s.residentName.begin());
  s.residentName[length] = ' ';
  s.residentName[length + 1] = '$';
  s.residentId = uint16_t(id);
  status = STATUS_OK;
  const pc::Far chain = data().records.savedVector66;
  // A null vector has no handler to call, so no other copy can answer. Otherwise the handler is
  // called directly with the id, and a set carry means that a copy is already resident.
  if (chain.seg == 0) return;
  pc::Regs query;
  query.ax = 0xFFFF;
  query.bx = uint16_t(id);
  machine_.callInterrupt(chain, query);
  if (query.carry()) status = STATUS_RESIDENT_COPY;
}

void Kernel::SetSwapFileTag(std::string_view tag) {
  KernelSettings& s = data().settings;
  for (size_t i = 0; i < s.swapFileTag.size(); ++i)
    s.swapFileTag[i] = i < tag.size() ? tag[i] : ' ';
}

void Kernel::AllowSwapFileReuse() {
  data().settings.reuseSwapFiles = true;
}

void Kernel::UseDiskSwap(std::string_view directory, int16_t& status) {
  KernelSettings& s = data().settings;
  if (s.installed) {
    status = STATUS_ALREADY_INSTALLED;
    return;
  }
  if (directory.size() > DIRECTORY_LIMIT) {
    status = STATUS_DIRECTORY_TOO_LONG;
    return;
  }
  KernelCore k = core();
  CloseSwapFiles(k);  // those of an earlier choice
  const SwapFileChoice choice = ChooseSwapFiles(
      machine_, scratch(), directory, std::string_view(s.swapFileTag.data(), s.swapFileTag.size()),
      s.reuseSwapFiles);
  status = choice.status;
  if (status != STATUS_OK) return;
  auto store = [](std::array<char, SWAP_NAME_BYTES>& into, const std::string& name) {
    into.fill('\0');
    // One byte less than the array is copied, so that even a name cut short keeps its closing zero
    // for DOS.
    std::copy_n(name.begin(), std::min(name.size(), into.size() - 1), into.begin());
  };
  store(s.foregroundSwapFile, choice.foreground);
  store(s.appSwapFile, choice.application);
  SwapFiles& files = data().swap.files;
  files.held = true;
  files.foregroundHandle = choice.foregroundHandle;
  files.appHandle = choice.applicationHandle;
  // They hold the screen under the pop-up: a host process that dies takes them along.
  machine_.dos().removeOnCrash(files.foregroundHandle);
  machine_.dos().removeOnCrash(files.appHandle);
  s.parking = ParkingMode::DISK;
}

void Kernel::UseDosMemory() {
  KernelSettings& s = data().settings;
  // Ignored once installed, because the swap area has by then been laid out for the mode in force.
  if (!s.installed) s.parking = ParkingMode::CONVENTIONAL_MEMORY;
}

uint16_t Kernel::imageParagraphs() const {
  const KernelSettings& s = data().settings;
  const uint16_t areaWords = s.screenAreaSet ? s.screenAreaWords : DEFAULT_SCREEN_AREA_WORDS;
  // Eight words fill a paragraph, and the 1 covers a remainder: 2004 words give 250 + 1
  // paragraphs.
  return uint16_t(data().records.dataSegment + s.imageEnd - psp_ + areaWords / 8 + 1);
}

void Kernel::UseExpandedMemory(int16_t& status) {
  const uint16_t image = imageParagraphs();
  // An image no larger than the resident part would wrap the subtraction, so it counts as 0, for
  // which EmsPagesFor still asks 2 pages.
  const uint16_t swap = image > EMS_RESIDENT_PARAGRAPHS ? image - EMS_RESIDENT_PARAGRAPHS : 0;
  status = EmsPagesFor(swap) > data().records.emsFreePages ? STATUS_NO_EXPANDED_MEMORY : STATUS_OK;
}

void Kernel::SetVideoMode(int16_t mode) {
  pc::Regs regs;
  // The narrow cast keeps AH at 0, the function that sets a mode; the sign bits of a negative
  // value would select another.
  regs.ax = uint16_t(uint8_t(mode));
  machine_.int86(0x10, regs);
}

}  // namespace kernel
