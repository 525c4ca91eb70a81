#include "kernel/kernel.h"

#include <algorithm>

#include "kernel/dos_call.h"
#include "kernel/swap_file_names.h"
#include "kernel/vector_set.h"
#include "pc/machine_fault.h"

namespace kernel {

namespace {

constexpr uint16_t PROBE_PARAGRAPHS = 1000;
constexpr uint16_t PSP_PARAGRAPHS = 16;
constexpr uint16_t DIRECTORY_LIMIT = 66;
constexpr uint16_t EMS_PAGE_PARAGRAPHS = 1024;
constexpr uint8_t EMS_MIN_VERSION = 0x32;
constexpr uint8_t OPCODE_IRET = 0xCF;
// Offsets inside the kernel's own segment.
constexpr uint16_t SCRATCH_OFFSET = 0x0000;
constexpr uint16_t DUMMY_HANDLER_OFFSET = 0x0100;

pc::Regs Ems(pc::Machine& machine, uint16_t ax, pc::Regs regs = {}) {
  regs.ax = ax;
  machine.int86(0x67, regs);
  return regs;
}

}  // namespace

int Kernel::ProgramEntry(uint16_t psp, const Application& application) {
  records_.psp = psp;
  records_.dataSegment = uint16_t(psp + PSP_PARAGRAPHS + KERNEL_PARAGRAPHS);
  const uint16_t kernelSegment = uint16_t(psp + PSP_PARAGRAPHS);
  // The dummy mouse handler: a far return that does nothing.
  machine_.memory().write8(pc::Far{kernelSegment, DUMMY_HANDLER_OFFSET}, pc::OPCODE_RETF);
  detectDisplay();
  pc::Regs get;
  get.setAl(0x66);
  get = Dos(machine_, 0x3566, get);
  records_.savedVector66 = pc::Far{get.es, get.bx};
  detectMouse();
  if (!dosVersionOk()) {
    pc::Regs print;
    const pc::Far text = PutText(machine_, pc::Far{kernelSegment, SCRATCH_OFFSET},
                                 "DOS 3.00 or later required\a", '$');
    print.ds = text.seg;
    print.dx = text.off;
    Dos(machine_, 0x0900, print);
    return 0;
  }
  TakeVectorSet(machine_, records_.startVectorSet);
  detectExpandedMemory();
  return application(*this, records_.dataSegment);
}

void Kernel::detectDisplay() {
  pc::Regs regs;
  regs.ax = 0x1200;
  regs.bx = 0x0010;
  machine_.int86(0x10, regs);
  records_.noRetrace = regs.bl() != 0x10;
}

void Kernel::detectMouse() {
  const pc::Far vector = machine_.vector(0x33);
  if (vector.seg == 0 || machine_.memory().read8(vector.linear()) == OPCODE_IRET) return;
  pc::Regs reset;
  machine_.int86(0x33, reset);
  if (reset.ax == 0) return;
  records_.mousePresent = true;
  // Exchange the user handler for the dummy and back, to learn what it was.
  pc::Regs swap;
  swap.ax = 0x0014;
  swap.cx = 0x1F;
  swap.es = uint16_t(records_.psp + PSP_PARAGRAPHS);
  swap.dx = DUMMY_HANDLER_OFFSET;
  machine_.int86(0x33, swap);
  records_.startMouseHandler = MouseHandlerRecord{pc::Far{swap.es, swap.dx}, swap.cx};
  pc::Regs back;
  back.ax = 0x0014;
  back.cx = swap.cx;
  back.es = swap.es;
  back.dx = swap.dx;
  machine_.int86(0x33, back);
}

bool Kernel::dosVersionOk() {
  const pc::Regs version = Dos(machine_, 0x3000);
  records_.dosMajor = version.al();
  return version.al() >= 3;
}

void Kernel::detectExpandedMemory() {
  const pc::Far name = PutText(
      machine_, pc::Far{uint16_t(records_.psp + PSP_PARAGRAPHS), SCRATCH_OFFSET}, "EMMXXXX0", '\0');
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
  if (version.ah() != 0 || version.al() < EMS_MIN_VERSION) return;
  const pc::Regs frame = Ems(machine_, 0x4100);
  const pc::Regs pages = Ems(machine_, 0x4200);
  if (frame.ah() != 0 || pages.ah() != 0) return;
  records_.emsFrameSegment = frame.bx;
  records_.emsFreePages = pages.bx;
  records_.emsTotalPages = pages.dx;
}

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
  settings_.imageEnd = uint16_t(block - records_.dataSegment);
  distance = int16_t(settings_.imageEnd);
  status = STATUS_OK;
}

void Kernel::SetKernelScreenArea(int16_t sizeBytes) {
  settings_.screenAreaWords = uint16_t(uint16_t(sizeBytes) / 2);
  settings_.screenAreaSegment = uint16_t(records_.dataSegment + settings_.imageEnd);
  settings_.screenAreaSet = true;
}

void Kernel::KeepScreenOnReturn() {
  settings_.keepScreen = true;
}

void Kernel::RegisterResidentCopy(std::string_view name, int16_t id, int16_t& status) {
  const size_t length = std::min<size_t>(name.size(), RESIDENT_NAME_CHARS);
  settings_.residentName.fill('\0');
  std::copy_n(name.begin(), length, settings_.residentName.begin());
  settings_.residentName[length] = ' ';
  settings_.residentName[length + 1] = '$';
  settings_.residentId = uint16_t(id);
  status = STATUS_OK;
  if (records_.savedVector66.seg == 0) return;
  pc::Regs query;
  query.ax = 0xFFFF;
  query.bx = uint16_t(id);
  machine_.callInterrupt(records_.savedVector66, query);
  if (query.carry()) status = STATUS_RESIDENT_COPY;
}

void Kernel::SetSwapFileTag(std::string_view tag) {
  for (size_t i = 0; i < settings_.swapFileTag.size(); ++i)
    settings_.swapFileTag[i] = i < tag.size() ? tag[i] : ' ';
}

void Kernel::AllowSwapFileReuse() {
  settings_.reuseSwapFiles = true;
}

void Kernel::UseDiskSwap(std::string_view directory, int16_t& status) {
  if (settings_.installed) {
    status = STATUS_ALREADY_INSTALLED;
    return;
  }
  if (directory.size() > DIRECTORY_LIMIT) {
    status = STATUS_DIRECTORY_TOO_LONG;
    return;
  }
  const SwapFileChoice choice = ChooseSwapFiles(
      machine_, pc::Far{uint16_t(records_.psp + PSP_PARAGRAPHS), SCRATCH_OFFSET}, directory,
      std::string_view(settings_.swapFileTag.data(), settings_.swapFileTag.size()),
      settings_.reuseSwapFiles);
  status = choice.status;
  if (status != STATUS_OK) return;
  auto store = [](std::array<char, SWAP_NAME_BYTES>& into, const std::string& name) {
    into.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), into.size() - 1), into.begin());
  };
  store(settings_.foregroundSwapFile, choice.foreground);
  store(settings_.appSwapFile, choice.application);
  settings_.parking = ParkingMode::DISK;
}

void Kernel::UseDosMemory() {
  if (!settings_.installed) settings_.parking = ParkingMode::CONVENTIONAL_MEMORY;
}

uint16_t Kernel::swapAreaParagraphs() const {
  // Everything above the kernel's resident part, up to the end of the image.
  const uint32_t imageTop =
      uint32_t(records_.dataSegment) + settings_.imageEnd + settings_.screenAreaWords / 8 + 1;
  const uint32_t residentTop = uint32_t(records_.psp) + PSP_PARAGRAPHS + KERNEL_PARAGRAPHS;
  return imageTop > residentTop ? uint16_t(imageTop - residentTop) : 0;
}

void Kernel::UseExpandedMemory(int16_t& status) {
  const uint32_t pages = swapAreaParagraphs() / EMS_PAGE_PARAGRAPHS + 2;
  status = pages > records_.emsFreePages ? STATUS_NO_EXPANDED_MEMORY : STATUS_OK;
}

void Kernel::GoToSleep(int16_t&, int16_t&, int16_t&) {
  throw pc::MachineFault("staying resident is not built into this kernel yet");
}

void Kernel::SetVideoMode(int16_t mode) {
  pc::Regs regs;
  regs.ax = uint16_t(uint8_t(mode));
  machine_.int86(0x10, regs);
}

void Kernel::RemoveFromMemory(int16_t&) {
  throw pc::MachineFault("removal from memory needs a resident program, which is not built yet");
}

}  // namespace kernel
