#include "pc/dos/dos.h"

#include <algorithm>
#include <span>

#include "pc/dos/dos_error.h"
#include "pc/dos/dos_layout.h"
#include "pc/dos/psp.h"
#include "pc/machine.h"
#include "pc/machine_fault.h"

namespace pc {

namespace {
constexpr uint16_t ROUTINE_STRIDE = NATIVE_MARKER_SIZE + 1;
constexpr uint16_t MAX_CONVENTIONAL_TOP = 0xA000;
constexpr uint16_t KIB_PARAGRAPHS = 1024 / PARAGRAPH_BYTES;
constexpr uint16_t MIN_FREE_PARAGRAPHS = 0x100;

uint16_t conventionalTop(const MachineConfig& config) {
  const uint32_t top = uint32_t{config.conventionalKiB} * KIB_PARAGRAPHS;
  if (top < uint32_t{FIRST_MCB_SEGMENT} + MIN_FREE_PARAGRAPHS)
    throw MachineFault("conventional memory is too small to hold DOS");
  return uint16_t(std::min<uint32_t>(top, MAX_CONVENTIONAL_TOP));
}
}  // namespace

Dos::Dos(Machine& machine)
    : machine_(machine),
      chain_(machine.memory()),
      driveC_(machine.config().driveC, machine.config().dataDir,
              machine.config().driveCQuotaBytes) {
  chain_.init(FIRST_MCB_SEGMENT, conventionalTop(machine.config()));
  // Routines inside memory that is given back go with it.
  chain_.setReleaseListener([this](uint16_t segment, uint16_t paragraphs) {
    machine_.releaseNatives(Far{segment, 0}.linear(), uint32_t{paragraphs} * PARAGRAPH_BYTES);
  });
  machine_.tasks().addTaskEndListener([this](Task& task) { retire(task); });
  Memory& memory = machine_.memory();
  memory.write8(Far{DOS_SEGMENT, DOS_CRITICAL_ERROR_FLAG}, 0);
  memory.write8(Far{DOS_SEGMENT, DOS_INDOS_FLAG}, 0);
  // The block device header int 24h finds in BP:SI: end of chain, attribute 0.
  memory.write32(Far{DOS_SEGMENT, DOS_DEVICE_HEADER}, 0xFFFFFFFF);
  memory.write16(Far{DOS_SEGMENT, uint16_t(DOS_DEVICE_HEADER + 4)}, 0);
  memory.write16(Far{DOS_SEGMENT, uint16_t(DOS_LIST_OF_LISTS - 2)}, FIRST_MCB_SEGMENT);
  for (const HandlerEntry& entry : std::span(HANDLERS, HANDLER_COUNT))
    table_[entry.function] = entry.handler;
  installVectors();
  // DOS's own process owns the standard devices and parents the first program.
  Process system;
  system.machine = &machine_;
  system.name = "DOS";
  system.psp = SYSTEM_PSP_SEGMENT;
  system.parentPsp = SYSTEM_PSP_SEGMENT;
  buildPsp(system, SYSTEM_PSP_SEGMENT + PSP_PARAGRAPHS, 0);
  openStandardHandles();
  currentPsp_ = SYSTEM_PSP_SEGMENT;
  dta_ = Far{SYSTEM_PSP_SEGMENT, PSP_TAIL};
}

// The machine unwinds the programs still suspended inside DOS before DOS goes.
Dos::~Dos() = default;

void Dos::installVectors() {
  uint16_t at = DOS_ROUTINES;
  auto place = [&](uint8_t vector, NativeRoutine routine) {
    machine_.setVector(vector, machine_.installNative(Far{DOS_SEGMENT, at}, std::move(routine)));
    at = uint16_t(at + ROUTINE_STRIDE);
  };
  place(0x20, [this](Regs&) { terminate(0, 0); });
  place(0x21, [this](Regs& r) { int21(r); });
  // The terminate address of every PSP; programs end through their task, so
  // nothing ever jumps here.
  place(0x22, [](Regs&) {});
  place(0x23, [this](Regs&) { terminate(0, 1); });
  place(0x24, [](Regs& r) { r.setAl(3); });  // Fail
  // The idle interrupt: a bare IRET in DOS until a resident program hooks it.
  machine_.memory().write8(Far{DOS_SEGMENT, at}, OPCODE_IRET);
  machine_.setVector(0x28, Far{DOS_SEGMENT, at});
}

void Dos::int21(Regs& r) {
  DosCall call;
  enterDos();
  // The count goes down however the call ends: it returns, or its task is
  // ended or destroyed inside it. A call that left DOS has given it back.
  struct Exit {
    Dos& dos;
    DosCall& call;
    ~Exit() {
      if (!call.left) dos.leaveDos();
    }
  } exit{*this, call};
  // As DOS does, the call runs with interrupts enabled; the caller's flag
  // comes back with its return.
  machine_.sti();
  forgetEnded();
  r.setCarry(false);
  const Handler handler = table_[r.ah()];
  if (!handler) return fail(r, DOS_INVALID_FUNCTION);
  currentCall_ = &call;  // read at once by the handlers that suspend their task
  (this->*handler)(r);
}

void Dos::enterDos() {
  Memory& memory = machine_.memory();
  const Far at{DOS_SEGMENT, DOS_INDOS_FLAG};
  const uint8_t count = memory.read8(at);
  if (count != 0xFF) memory.write8(at, uint8_t(count + 1));
}

void Dos::leaveDos() {
  Memory& memory = machine_.memory();
  const Far at{DOS_SEGMENT, DOS_INDOS_FLAG};
  const uint8_t count = memory.read8(at);
  if (count != 0) memory.write8(at, uint8_t(count - 1));
}

void Dos::fail(Regs& r, uint16_t error) {
  r.ax = error;
  r.setCarry(true);
}

std::optional<std::string> Dos::readAsciiz(Far at, uint16_t max) const {
  std::string text;
  for (uint16_t i = 0; i < max; ++i) {
    const uint8_t c = machine_.memory().read8(at + i);
    if (c == 0) return text;
    text.push_back(char(c));
  }
  return std::nullopt;
}

Far Dos::inDosAddress() const {
  return Far{DOS_SEGMENT, DOS_INDOS_FLAG};
}

uint8_t Dos::inDosCount() const {
  return machine_.memory().read8(inDosAddress());
}

}  // namespace pc
