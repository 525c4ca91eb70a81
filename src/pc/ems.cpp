/*
 * Provides expanded memory through interrupt 67h: service looks up AH in a table, runs the
 * matching method and returns its status in AH. The pages live in store_, outside the machine's
 * memory, where a null entry is a free page. Mapping is done by copying: a page's bytes go into
 * the frame when it is mapped and back to the store when it is replaced, so a mapped page is
 * current in the frame and not in the store. map_ records what each physical page shows, and
 * handle 0 there means nothing.
 */
#include "pc/ems.h"

#include <algorithm>
#include <cstring>

#include "pc/machine.h"

namespace pc {

namespace {
constexpr uint16_t DEVICE_CHARACTER = 0x8000;
constexpr uint16_t DEVICE_IOCTL = 0x4000;
constexpr uint16_t DEVICE_ROUTINE_OFFSET = 0x12;  // strategy and interrupt: a RETF
constexpr uint16_t SERVICE_OFFSET = 0x14;
constexpr char DEVICE_NAME[] = "EMMXXXX0";
constexpr uint8_t FIRST_VERSION_WITH_ZERO_PAGES = 0x40;
}  // namespace

const Ems::FunctionEntry Ems::FUNCTIONS[] = {
    {0x40, &Ems::status},      {0x41, &Ems::pageFrame},   {0x42, &Ems::pageCounts},
    {0x43, &Ems::allocate},    {0x44, &Ems::mapPage},     {0x45, &Ems::deallocate},
    {0x46, &Ems::version},     {0x47, &Ems::savePageMap}, {0x48, &Ems::restorePageMap},
    {0x4B, &Ems::handleCount}, {0x4C, &Ems::handlePages},
};

Ems::Ems(Machine& machine) : machine_(machine) {
  // Without configured memory neither the device nor the interrupt is installed, so programs find
  // no expanded memory.
  if (machine_.config().emsKiB == 0) return;
  present_ = true;
  // The entries start null; a page's memory is created only when a handle is given it.
  store_.resize(machine_.config().emsKiB / (EMS_PAGE_BYTES / 1024));
  installDevice();
  machine_.memory().setMapped(frameLinear(0), EMS_PAGE_BYTES * EMS_PHYSICAL_PAGES, false);
}

Ems::~Ems() = default;

void Ems::installDevice() {
  Memory& memory = machine_.memory();
  const Far header{EMS_SEGMENT, 0};
  memory.writeFar(header, Far{0xFFFF, 0xFFFF});  // last device of its chain
  memory.write16(header + 4, DEVICE_CHARACTER | DEVICE_IOCTL);
  // Strategy and interrupt share one RETF, so a call to either returns at once.
  memory.write16(header + 6, DEVICE_ROUTINE_OFFSET);
  memory.write16(header + 8, DEVICE_ROUTINE_OFFSET);
  for (unsigned i = 0; i < 8; ++i)
    memory.write8(header + uint16_t(EMS_NAME_OFFSET + i), uint8_t(DEVICE_NAME[i]));
  memory.write8(header + DEVICE_ROUTINE_OFFSET, OPCODE_RETF);
  // The service sits in the header's segment because programs detect the driver by reading the
  // device name in the segment that vector 67h points to.
  machine_.setVector(0x67, machine_.installNative(Far{EMS_SEGMENT, SERVICE_OFFSET},
                                                  [this](Regs& regs) { service(regs); }));
}

// The next `count` calls return `status` whatever their function, and that function is not run.
void Ems::failNext(EmsStatus status, unsigned count) {
  forced_ = status;
  forcedCount_ = count;
}

void Ems::service(Regs& regs) {
  // Stays the answer when no table entry has the number in AH.
  EmsStatus result = EmsStatus::UNDEFINED_FUNCTION;
  if (forcedCount_ > 0) {
    --forcedCount_;
    result = forced_;
  } else {
    for (const FunctionEntry& entry : FUNCTIONS)
      if (entry.number == regs.ah()) result = (this->*entry.run)(regs);
  }
  regs.setAh(uint8_t(result));
}

uint16_t Ems::freePages() const {
  return uint16_t(std::count(store_.begin(), store_.end(), nullptr));
}

uint16_t Ems::openHandles() const {
  return uint16_t(
      std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}

Ems::Handle* Ems::findHandle(uint16_t number) {
  // Handle 0 is never given out, which leaves it free to mark an empty mapping.
  if (number == 0 || number >= EMS_HANDLE_LIMIT || !handles_[number].open) return nullptr;
  return &handles_[number];
}

uint32_t Ems::frameLinear(uint8_t physical) const {
  return Far{EMS_FRAME_SEGMENT, 0}.linear() + physical * EMS_PAGE_BYTES;
}

uint8_t* Ems::storeBytes(Mapping mapping) {
  // Goes from the handle's logical page to a store index and then to the bytes. Nothing is checked
  // here, so the mapping must name an open handle and a page it has.
  return store_[handles_[mapping.handle].pages[mapping.logical]]->data();
}

void Ems::copyOut(uint8_t physical) {
  if (map_[physical].handle == 0) return;
  const auto frame = machine_.memory().view(frameLinear(physical), EMS_PAGE_BYTES);
  std::memcpy(storeBytes(map_[physical]), frame.data(), EMS_PAGE_BYTES);
}

void Ems::setMapping(uint8_t physical, Mapping to) {
  Memory& memory = machine_.memory();
  // Has to come before map_ changes, since copyOut uses the old entry to find where the frame's
  // bytes belong.
  copyOut(physical);
  map_[physical] = to;
  if (to.handle == 0) {
    memory.setMapped(frameLinear(physical), EMS_PAGE_BYTES, false);
    return;
  }
  // A page shown in another physical page too: take its latest contents.
  for (uint8_t other = 0; other < EMS_PHYSICAL_PAGES; ++other)
    if (other != physical && map_[other] == to) copyOut(other);
  memory.setMapped(frameLinear(physical), EMS_PAGE_BYTES, true);
  const auto frame = memory.view(frameLinear(physical), EMS_PAGE_BYTES);
  std::memcpy(frame.data(), storeBytes(to), EMS_PAGE_BYTES);
}

EmsStatus Ems::status(Regs&) {
  return EmsStatus::OK;
}

EmsStatus Ems::pageFrame(Regs& regs) {
  regs.bx = EMS_FRAME_SEGMENT;
  return EmsStatus::OK;
}

EmsStatus Ems::pageCounts(Regs& regs) {
  regs.bx = freePages();
  regs.dx = totalPages();
  return EmsStatus::OK;
}

EmsStatus Ems::allocate(Regs& regs) {
  const uint16_t count = regs.bx;
  if (count == 0 && machine_.config().emsVersion < FIRST_VERSION_WITH_ZERO_PAGES)
    return EmsStatus::ZERO_PAGES;
  // Tested before the free count so that a request that can never succeed gets its own status:
  // with 64 pages and 10 free, 65 is more than exist and 20 is more than free.
  if (count > totalPages()) return EmsStatus::MORE_THAN_EXIST;
  if (count > freePages()) return EmsStatus::MORE_THAN_FREE;
  // The lowest closed number is used, so numbers come round again after deallocation.
  uint16_t number = 1;
  while (number < EMS_HANDLE_LIMIT && handles_[number].open) ++number;
  if (number == EMS_HANDLE_LIMIT) return EmsStatus::NO_MORE_HANDLES;
  Handle& handle = handles_[number];
  handle.open = true;
  handle.pages.clear();
  // The index has no bound of its own; the check against freePages guarantees enough null entries.
  // Pages need not be adjacent: with 0 and 2 taken, a request for two gets 1 and 3.
  for (uint16_t index = 0; handle.pages.size() < count; ++index) {
    if (store_[index]) continue;
    store_[index] = std::make_unique<Page>();  // zeroed: nothing of an earlier owner
    handle.pages.push_back(index);
  }
  regs.dx = number;
  return EmsStatus::OK;
}

EmsStatus Ems::mapPage(Regs& regs) {
  // The order of the checks decides which status a call with several errors gets. Unmapping needs
  // an open handle too, but it clears the physical page whichever handle's page is there.
  Handle* handle = findHandle(regs.dx);
  if (!handle) return EmsStatus::INVALID_HANDLE;
  const uint8_t physical = regs.al();
  if (physical >= EMS_PHYSICAL_PAGES) return EmsStatus::PHYSICAL_OUT_OF_RANGE;
  if (regs.bx == EMS_UNMAP) {
    setMapping(physical, Mapping{});
    return EmsStatus::OK;
  }
  if (regs.bx >= handle->pages.size()) return EmsStatus::LOGICAL_OUT_OF_RANGE;
  setMapping(physical, Mapping{regs.dx, regs.bx});
  return EmsStatus::OK;
}

EmsStatus Ems::deallocate(Regs& regs) {
  Handle* handle = findHandle(regs.dx);
  if (!handle) return EmsStatus::INVALID_HANDLE;
  // A handle with a saved page map has to restore it before it can be closed.
  if (saved_.contains(regs.dx)) return EmsStatus::CONTEXT_ERROR;
  // Its pages leave the frame without being copied back, and no saved page
  // map of another handle may bring them back.
  for (uint8_t physical = 0; physical < EMS_PHYSICAL_PAGES; ++physical) {
    if (map_[physical].handle != regs.dx) continue;
    map_[physical] = Mapping{};
    machine_.memory().setMapped(frameLinear(physical), EMS_PAGE_BYTES, false);
  }
  for (auto& [owner, pageMap] : saved_)
    for (Mapping& mapping : pageMap)
      if (mapping.handle == regs.dx) mapping = Mapping{};
  // A null entry counts as free again. This comes before the handle is cleared because the list of
  // indexes is in it.
  for (uint16_t index : handle->pages) store_[index].reset();
  *handle = Handle{};
  return EmsStatus::OK;
}

EmsStatus Ems::version(Regs& regs) {
  regs.setAl(machine_.config().emsVersion);
  return EmsStatus::OK;
}

EmsStatus Ems::savePageMap(Regs& regs) {
  if (!findHandle(regs.dx)) return EmsStatus::INVALID_HANDLE;
  if (saved_.contains(regs.dx)) return EmsStatus::ALREADY_SAVED;
  if (saved_.size() >= EMS_SAVE_SLOTS) return EmsStatus::SAVE_AREA_FULL;
  // Saves which pages are shown, those of other handles included, but not their contents.
  saved_[regs.dx] = map_;
  return EmsStatus::OK;
}

EmsStatus Ems::restorePageMap(Regs& regs) {
  if (!findHandle(regs.dx)) return EmsStatus::INVALID_HANDLE;
  const auto found = saved_.find(regs.dx);
  if (found == saved_.end()) return EmsStatus::NOT_SAVED;
  // Copied because erasing the entry destroys the saved map. The erase also frees the slot, so a
  // second restore gives NOT_SAVED.
  const PageMap restored = found->second;
  saved_.erase(found);
  // Copy every page out first, so that a page moving between physical pages
  // arrives with its latest contents.
  for (uint8_t physical = 0; physical < EMS_PHYSICAL_PAGES; ++physical) copyOut(physical);
  for (uint8_t physical = 0; physical < EMS_PHYSICAL_PAGES; ++physical) {
    // The old page has been copied out already, so an empty entry keeps setMapping from doing it
    // again. If pages A and B are to swap places, both are in the store before either frame page
    // is overwritten.
    map_[physical] = Mapping{};
    setMapping(physical, restored[physical]);
  }
  return EmsStatus::OK;
}

EmsStatus Ems::handleCount(Regs& regs) {
  regs.bx = openHandles();
  return EmsStatus::OK;
}

EmsStatus Ems::handlePages(Regs& regs) {
  const Handle* handle = findHandle(regs.dx);
  if (!handle) return EmsStatus::INVALID_HANDLE;
  regs.bx = uint16_t(handle->pages.size());
  return EmsStatus::OK;
}

}  // namespace pc
