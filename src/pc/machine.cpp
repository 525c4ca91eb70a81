#include "pc/machine.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include "pc/bios/bios.h"
#include "pc/bios/video.h"
#include "pc/dos/dos.h"
#include "pc/ems.h"
#include "pc/machine_fault.h"
#include "pc/mouse.h"

namespace pc {

namespace {
constexpr uint32_t VIDEO_WINDOW = 0x8000;
// The text pages of both adapters, B000:0000 to B800:7FFF.
constexpr uint32_t VIDEO_TEXT_LINEAR = 0xB0000;
constexpr uint32_t VIDEO_TEXT_BYTES = 0x10000;
constexpr uint32_t ROM_LIMIT = 0xFFF0;
// The routines' places in the ROM: a marker and one byte of room each.
constexpr uint16_t ROM_FIRST_PLACE = 0x1000;
constexpr uint16_t ROM_PLACE_BYTES = NATIVE_MARKER_SIZE + 1;
// Real time: how far the machine may fall behind before it stops catching up.
constexpr uint64_t MAX_TICKS_BEHIND = 8;
// The longest sleep without host events to end it (one second), and with them
// when some routine is due at all (a day), so that a time-out never overflows.
constexpr uint64_t MAX_SLEEP_TICKS_ALONE = 18;
constexpr uint64_t MAX_SLEEP_TICKS = 0x1800B0;
// The longest sleep while a host program's descriptors are watched (one second).
constexpr uint64_t HOST_WATCH_SLEEP_TICKS = 18;
}  // namespace

Machine::Machine(MachineConfig config) : config_(std::move(config)), clock_(config_.time) {
  mapMemory();
  pic_.attach(ports_);
  pit_.attach(ports_);
  keyboard_.attach(ports_, pic_);
  crtStatus_.attach(ports_, config_.adapter == Adapter::MDA ? 0x3BA : 0x3DA);
  addInputSource(&keyboard_);
  scheduler_.setEndListener([this](Task& task) { taskEnded(task); });
  nextTickNs_ = clock_.nowNs() + pit_.tickPeriodNs();
  // Every vector starts at a bare IRET at F000:0000 until a device takes it;
  // offset 0 lets a caller that checks "offset 0 and an IRET there" see it.
  const Far iret{ROM_SEGMENT, 0};
  memory_.write8(iret.linear(), OPCODE_IRET);
  for (unsigned n = 0; n < 256; ++n) setVector(uint8_t(n), iret);
  bios_ = std::make_unique<Bios>(*this);
  dos_ = std::make_unique<Dos>(*this);
  ems_ = std::make_unique<Ems>(*this);
  mouse_ = std::make_unique<MouseDriver>(*this);
}

Machine::~Machine() {
  // Programs suspended inside a DOS or BIOS call unwind while those still exist.
  scheduler_.destroyAll();
  scheduler_.setEndListener(nullptr);
}

void Machine::mapMemory() {
  // Conventional memory ends at the configured size; the video windows exist
  // only where the adapter decodes them.
  // A size that ends inside a 4 KiB page keeps that page: its start is memory.
  constexpr uint32_t PAGE = 0x1000;
  const uint32_t top = (uint32_t(config_.conventionalKiB) * 1024 + PAGE - 1) / PAGE * PAGE;
  if (top < 0xA0000) memory_.setMapped(top, 0xA0000 - top, false);
  const bool mono = config_.adapter == Adapter::MDA;
  if (config_.adapter == Adapter::CGA || mono) memory_.setMapped(0xA0000, 0x10000, false);
  memory_.setMapped(Far{mono ? COLOUR_TEXT_SEGMENT : MONO_TEXT_SEGMENT, 0}.linear(), VIDEO_WINDOW,
                    false);
}

Far Machine::vector(uint8_t number) const {
  return memory_.readFar(Far{0, uint16_t(number * 4)});
}

void Machine::setVector(uint8_t number, Far target) {
  memory_.writeFar(Far{0, uint16_t(number * 4)}, target);
}

Far Machine::installNative(Far at, NativeRoutine routine, NativeReturn kind) {
  return natives_.install(at, std::move(routine), kind);
}

Far Machine::romRoutine(NativeRoutine routine, NativeReturn kind) {
  uint16_t place = 0;
  if (routine && !romFree_.empty()) {
    place = romFree_.back();
    romFree_.pop_back();
  } else {
    if (uint32_t{ROM_FIRST_PLACE} + (uint32_t{romPlaces_} + 1) * ROM_PLACE_BYTES > ROM_LIMIT)
      throw MachineFault("the ROM area is full");
    place = romPlaces_++;
    romGenerations_.push_back(0);
  }
  const Far at = romPlaceForm(place);
  if (!routine) return at;  // the caller writes its own bytes there
  return natives_.install(at, std::move(routine), kind, true);
}

Far Machine::romPlaceForm(uint16_t place) const {
  // Each use of a place has its own segment:offset form of the same address, so
  // that a vector kept from an earlier use is told from the routine there now.
  const uint8_t generation = romGenerations_[place];
  return Far{uint16_t(ROM_SEGMENT + generation),
             uint16_t(ROM_FIRST_PLACE + place * ROM_PLACE_BYTES - generation * 16)};
}

void Machine::releaseRomRoutine(Far at) {
  const uint32_t first = Far{ROM_SEGMENT, ROM_FIRST_PLACE}.linear();
  const uint32_t linear = at.linear();
  const uint32_t place = (linear - first) / ROM_PLACE_BYTES;
  if (linear < first || (linear - first) % ROM_PLACE_BYTES != 0 || place >= romPlaces_ ||
      romPlaceForm(uint16_t(place)) != at)
    throw MachineFault("releasing a ROM routine that was never placed");
  natives_.release(linear, NATIVE_MARKER_SIZE);
  ++romGenerations_[place];
  romFree_.push_back(uint16_t(place));
}

void Machine::int86(uint8_t number, Regs& regs) {
  deliverInterrupts();
  invokeAsInterrupt(vector(number), regs, nullptr, number);
}

void Machine::callInterrupt(Far target, Regs& regs) {
  invokeAsInterrupt(target, regs, "an interrupt call goes to");
}

void Machine::invokeAsInterrupt(Far target, Regs& regs, const char* how, int vector) {
  const bool saved = interruptsEnabled_;
  const uint16_t frame = regs.flags & FLAG_INTERRUPT;
  // The flags the interrupt pushes carry the caller's interrupt flag.
  regs.flags = uint16_t((regs.flags & ~FLAG_INTERRUPT) | (saved ? FLAG_INTERRUPT : 0));
  interruptsEnabled_ = false;
  try {
    natives_.invoke(target, regs, how, vector);
  } catch (const TaskUnwind&) {
    // The task is ended or destroyed: the flag is the one of the task that
    // takes over, restored by its switch.
    throw;
  } catch (...) {
    interruptsEnabled_ = saved;  // a failure returns through the interrupt too
    regs.flags = uint16_t((regs.flags & ~FLAG_INTERRUPT) | frame);
    throw;
  }
  // IRET: the routine's flags decide; the caller's frame keeps its own bit.
  interruptsEnabled_ = (regs.flags & FLAG_INTERRUPT) != 0;
  regs.flags = uint16_t((regs.flags & ~FLAG_INTERRUPT) | frame);
}

void Machine::callFar(Far target, Regs& regs) {
  natives_.invoke(target, regs, "a far call goes to");
}

void Machine::sti() {
  interruptsEnabled_ = true;
  deliverInterrupts();
}

void Machine::deliverInterrupts() {
  // Real time: the timer runs on while the program works without waiting.
  if (clock_.mode() == TimeMode::REAL && clock_.nowNs() >= nextTickNs_) advanceTick();
  while (interruptsEnabled_) {
    for (InputSource* source : inputSources_) {
      if (!sourceReady(source)) continue;
      source->deliver();
      emptyPolls_ = 0;  // new input: the program's next looks are fresh ones
    }
    const int irq = pic_.nextPending();
    if (irq < 0) return;
    deliverIrq(irq);
  }
}

void Machine::deliverIrq(int irq) {
  pic_.acknowledge(irq);
  emptyPolls_ = 0;  // something happened: the next look is a fresh one
  Regs regs = scheduler_.current().context_;
  const bool wasHeld = keyboardHeld_;
  const uint64_t heldAt = keyboardHeldAt_;
  if (irq == KEYBOARD_IRQ) {
    keyboardHeld_ = true;
    keyboardHeldAt_ = halts_;
  }
  try {
    callInterrupt(vector(uint8_t(IRQ_VECTOR_BASE + irq)), regs);
  } catch (...) {
    // The handler never returns (its task ended or failed): end its interrupt
    // at the controller, or every IRQ of lower priority would wait forever.
    if (pic_.inService() & (1u << irq)) pic_.endOfInterrupt(irq);
    keyboardHeld_ = wasHeld;
    keyboardHeldAt_ = heldAt;
    throw;
  }
  keyboardHeld_ = wasHeld;
  keyboardHeldAt_ = heldAt;
}

bool Machine::sourceReady(const InputSource* source) const {
  if (source == &keyboard_ && keyboardHeld_ && keyboardHeldAt_ == halts_) return false;
  return source->canDeliver();
}

bool Machine::inputDeliverable() const {
  for (const InputSource* source : inputSources_)
    if (sourceReady(source)) return true;
  return false;
}

void Machine::advanceTick() {
  if (clock_.mode() == TimeMode::VIRTUAL) {
    clock_.advanceTo(nextTickNs_);
  } else if (clock_.nowNs() > nextTickNs_ + MAX_TICKS_BEHIND * pit_.tickPeriodNs()) {
    nextTickNs_ = clock_.nowNs();  // the host was away (suspended): do not race to catch up
  }
  ++ticks_;
  nextTickNs_ += pit_.tickPeriodNs();
  pic_.raise(0);
  if (host_.events()) host_.events()->present();
}

uint32_t Machine::videoWrites() const {
  constexpr uint32_t FIRST = VIDEO_TEXT_LINEAR >> Memory::WRITE_BLOCK_SHIFT;
  constexpr uint32_t LAST = (VIDEO_TEXT_LINEAR + VIDEO_TEXT_BYTES - 1) >> Memory::WRITE_BLOCK_SHIFT;
  uint32_t sum = 0;
  for (uint32_t block = FIRST; block <= LAST; ++block) sum += memory_.writeCount(block);
  return sum;
}

uint64_t Machine::ticksSkippable() const {
  constexpr uint8_t IRQ0 = 1;
  // The flag of the task a tick would be delivered in: the one to resume.
  const bool enabled =
      scheduler_.inRoot() && resume_ ? resume_->interruptFlag_ : interruptsEnabled_;
  if (!enabled || (pic_.mask() & IRQ0) || (pic_.requests() & IRQ0) || (pic_.inService() & IRQ0))
    return 0;
  for (const InputSource* source : inputSources_)
    if (source->holdsInput()) return 0;
  // A host program's output arrives at its own pace. In virtual time its task
  // keeps the ticks, so that the ticks a test runs give the program time to
  // write; in real time the wait watches its descriptors, and a task that asked
  // to look now and then (no descriptor says its command ended) is woken once a
  // second.
  const bool watching = host_.watching();
  if (watching && clock_.mode() == TimeMode::VIRTUAL) return 0;
  const TimerChain::Rules* rules = timerChain_.rules(memory_, natives_);
  if (!rules) return 0;
  uint64_t skippable =
      watching && host_.looksPeriodically() ? HOST_WATCH_SLEEP_TICKS : TICKS_NEVER_DUE;
  for (int i = 0; i < rules->count; ++i) {
    const uint64_t due = rules->rule[size_t(i)]->ticksUntilDue();
    if (due != TICKS_NEVER_DUE) skippable = std::min(skippable, due > 0 ? due - 1 : 0);
  }
  return skippable;
}

void Machine::catchUpTicks(uint64_t count) {
  if (count == 0) return;
  const TimerChain::Rules* rules = timerChain_.rules(memory_, natives_);
  if (!rules) return;
  const uint64_t period = pit_.tickPeriodNs();
  if (clock_.mode() == TimeMode::VIRTUAL) clock_.advanceTo(nextTickNs_ + (count - 1) * period);
  ticks_ += count;
  nextTickNs_ += count * period;
  for (int i = 0; i < rules->count; ++i) rules->rule[size_t(i)]->catchUp(count);
}

void Machine::pollFoundNothing() {
  constexpr uint32_t EMPTY_POLLS_BEFORE_HALT = 2;
  if (++emptyPolls_ < EMPTY_POLLS_BEFORE_HALT) return;
  emptyPolls_ = 0;
  halt(HaltReason::INPUT);
}

void Machine::halt(HaltReason reason) {
  ++halts_;
  if (scheduler_.inRoot()) {
    // Code called straight from the host (a test): wait in place.
    if (!(reason == HaltReason::INPUT && inputDeliverable())) {
      if (clock_.mode() == TimeMode::VIRTUAL)
        advanceTick();
      else
        waitStep(reason, Loop::FOREVER, 0);
    }
    deliverInterrupts();
    return;
  }
  haltReason_ = reason;
  setHalted(&scheduler_.current());
  suspendInto(scheduler_.root());
  deliverInterrupts();
}

Task& Machine::createTask(std::string name, Task::Body body, const Regs& context) {
  Task& task = scheduler_.create(std::move(name), [this, body = std::move(body)] {
    interruptsEnabled_ = scheduler_.current().interruptFlag_;
    body();
  });
  task.context_ = context;
  return task;
}

void Machine::suspendInto(Task& target) {
  Task& self = scheduler_.current();
  self.interruptFlag_ = interruptsEnabled_;
  scheduler_.switchTo(target);
  interruptsEnabled_ = self.interruptFlag_;
}

void Machine::switchTo(Task& target) {
  Task& self = scheduler_.current();
  if (&target == &self) return;
  if (target.finished()) throw MachineFault("switch to the ended task " + target.name());
  suspendInto(target);
}

void Machine::popUp(Task& target) {
  Task& self = scheduler_.current();
  if (target.finished()) throw MachineFault("a pop-up of the ended task " + target.name());
  if (target.isRoot()) throw MachineFault("the root context cannot pop up");
  for (const Task* under = &self; under; under = under->interrupted_)
    if (under == &target)
      throw MachineFault("a pop-up of " + target.name() + ", which runs under it already");
  if (target.interrupted_) throw MachineFault("the task " + target.name() + " is popped up");
  target.interrupted_ = &self;
  suspendInto(target);
}

void Machine::returnFromPopUp() {
  Task& self = scheduler_.current();
  Task* interrupted = self.interrupted_;
  if (!interrupted)
    throw MachineFault("the task " + self.name() + " returns from a pop-up it is not in");
  self.interrupted_ = nullptr;
  suspendInto(*interrupted);
}

void Machine::endCurrentTask(Task& next, int exitCode) {
  Task& self = scheduler_.current();
  if (self.isRoot()) throw MachineFault("the root context cannot end");
  self.exitCode_ = exitCode;
  scheduler_.endCurrent(next);
}

void Machine::destroyTask(Task& task) {
  scheduler_.destroy(task);
}

void Machine::addTaskEndListener(std::function<void(Task&)> listener) {
  endListeners_.push_back(std::move(listener));
}

void Machine::taskEnded(Task& task) {
  if (&task == boot_) {
    boot_ = nullptr;
    bootEnded_ = true;
    bootExitCode_ = task.exitCode();
  }
  if (resume_ == &task) resume_ = nullptr;
  if (halted_ == &task) setHalted(nullptr);
  for (const auto& listener : endListeners_) listener(task);
}

void Machine::setHalted(Task* task) {
  halted_ = task;
  host_.setWaitingForInput(task && haltReason_ == HaltReason::INPUT ? task : nullptr);
}

void Machine::setResumeTask(Task* task) {
  resume_ = boot_ = task;
  bootEnded_ = false;
}

bool Machine::waitStep(HaltReason reason, Loop loop, uint64_t untilTick) {
  if (loop == Loop::TICKS && ticks_ >= untilTick) return false;
  if (host_.stopRequested()) return false;
  if (reason == HaltReason::INPUT && inputDeliverable()) return true;
  // While the task waits for input, the ticks no routine needs to see pass unseen
  // and are caught up; the last tick of a counted run is delivered. A program that
  // changed the text page since it last waited is drawing (a clock, a poll loop
  // that animates): it gets the next tick, so that one drawing on ticks sees each.
  const uint32_t video = videoWrites();
  const bool drawing = video != videoWritesSeen_;
  videoWritesSeen_ = video;
  uint64_t skippable = reason == HaltReason::INPUT && !drawing ? ticksSkippable() : 0;
  if (loop == Loop::TICKS) skippable = std::min(skippable, untilTick - ticks_ - 1);
  if (clock_.mode() == TimeMode::VIRTUAL) {
    // A watched host descriptor with data is input that has arrived.
    if (reason == HaltReason::INPUT && loop == Loop::UNTIL_IDLE && !host_.fdReady(0)) return false;
    if (loop == Loop::TICKS) catchUpTicks(skippable);
    advanceTick();
    return true;
  }
  const uint64_t now = clock_.nowNs();
  if (now >= nextTickNs_) {
    advanceTick();
    return true;
  }
  HostEvents* const events = host_.events();
  if (skippable != TICKS_NEVER_DUE || !events)
    skippable = std::min(skippable, events ? MAX_SLEEP_TICKS : MAX_SLEEP_TICKS_ALONE);
  const uint64_t period = pit_.tickPeriodNs();
  const uint64_t timeout = skippable == TICKS_NEVER_DUE ? HostEvents::NO_TIMEOUT
                                                        : nextTickNs_ - now + skippable * period;
  if (events)
    events->wait(timeout);
  else if (host_.watching())
    host_.fdReady(int((timeout + 999999) / 1000000));
  else
    std::this_thread::sleep_for(std::chrono::nanoseconds(timeout));
  const uint64_t woke = clock_.nowNs();
  if (skippable > 0 && woke >= nextTickNs_ + period)
    catchUpTicks(std::min(skippable, (woke - nextTickNs_) / period));
  if (clock_.nowNs() >= nextTickNs_) advanceTick();
  return true;
}

RunResult Machine::runLoop(Loop loop, uint64_t untilTick) {
  for (;;) {
    if (bootEnded_) {
      bootEnded_ = false;
      resume_ = nullptr;
      return {RunStop::EXITED, bootExitCode_};
    }
    if (!resume_) return {RunStop::NOTHING, 0};
    if (resume_->finished()) throw MachineFault("resuming the ended task " + resume_->name());
    setHalted(nullptr);
    suspendInto(*resume_);
    if (std::exception_ptr escaped = scheduler_.takeEscaped()) {
      resume_ = nullptr;
      std::rethrow_exception(escaped);
    }
    resume_ = halted_;
    if (bootEnded_ || !halted_) continue;
    if (!waitStep(haltReason_, loop, untilTick)) {
      if (host_.stopRequested()) {
        host_.clearStopRequest();
        return {RunStop::STOPPED, 0};
      }
      return {loop == Loop::TICKS ? RunStop::TICKS : RunStop::IDLE, 0};
    }
  }
}

RunResult Machine::runUntilIdle() {
  return runLoop(Loop::UNTIL_IDLE, 0);
}

RunResult Machine::runTicks(uint64_t count) {
  return runLoop(Loop::TICKS, ticks_ + count);
}

RunResult Machine::run() {
  return runLoop(Loop::FOREVER, 0);
}

}  // namespace pc
