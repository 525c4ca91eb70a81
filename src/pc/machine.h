#pragma once
// The emulated PC: memory, ports, interrupt controller, timer, keyboard
// controller, native routines, tasks and time, with the BIOS, DOS, expanded
// memory manager and mouse driver installed on top.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/crt_status.h"
#include "pc/far.h"
#include "pc/host_events.h"
#include "pc/host_wait.h"
#include "pc/input_source.h"
#include "pc/keyboard_controller.h"
#include "pc/machine_config.h"
#include "pc/memory.h"
#include "pc/native_table.h"
#include "pc/paste_channel.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/port_bus.h"
#include "pc/regs.h"
#include "pc/scheduler.h"
#include "pc/task_control.h"
#include "pc/tick_catch_up.h"
#include "pc/timer_chain.h"

namespace pc {

class Bios;
class Dos;
class Ems;
class MouseDriver;

enum class HaltReason : uint8_t {
  TIME,   // waiting for the clock (a tick delay, a timed pause)
  INPUT,  // waiting for a key or the mouse (a poll that found nothing)
};

enum class RunStop : uint8_t {
  IDLE,     // the running task waits for input that has not been queued
  TICKS,    // the requested number of ticks has passed
  EXITED,   // the boot program ended
  STOPPED,  // the host asked the machine to stop
  NOTHING,  // no program to run
};

struct RunResult {
  RunStop stop = RunStop::NOTHING;
  int exitCode = 0;
};

// Where the ROM's native routines are placed.
inline constexpr uint16_t ROM_SEGMENT = 0xF000;

class Machine final : private TaskControl {
 public:
  explicit Machine(MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Memory& memory() { return memory_; }
  PortBus& ports() { return ports_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  KeyboardController& keyboard() { return keyboard_; }
  Clock& clock() { return clock_; }
  Bios& bios() { return *bios_; }
  Dos& dos() { return *dos_; }
  Ems& ems() { return *ems_; }
  MouseDriver& mouse() { return *mouse_; }

  // Interrupt vectors.
  Far vector(uint8_t number) const;
  void setVector(uint8_t number, Far target);

  // Native routines. One installed at an address belongs to the memory there:
  // releasing that memory (DOS frees the block) releases it, and a later
  // call to it is a MachineFault.
  Far installNative(Far at, NativeRoutine routine, NativeReturn kind = NativeReturn::IRET);
  // Places a routine in the ROM area and returns its address. A released
  // routine's place is used again, under another segment:offset form of the
  // same address (one per use, 256 in turn), so that a call through a vector
  // kept from before is a MachineFault and never reaches the new routine.
  Far romRoutine(NativeRoutine routine, NativeReturn kind = NativeReturn::IRET);
  void releaseRomRoutine(Far at);
  void releaseNatives(uint32_t linear, uint32_t bytes) { natives_.release(linear, bytes); }

  // Calls. int86 is a software interrupt through the vector table (and a
  // delivery point); callInterrupt calls a routine as an interrupt, e.g. to
  // chain to a saved vector; callFar calls it as a far procedure. An
  // interrupt's routine finds the caller's interrupt flag in regs.flags and
  // runs with interrupts disabled; the flag it leaves there is the caller's
  // afterwards, as IRET pops it. The caller's own regs.flags keep their
  // interrupt bit: it is a handler's frame, not the flag.
  void int86(uint8_t number, Regs& regs);
  void callInterrupt(Far target, Regs& regs);
  void callFar(Far target, Regs& regs);

  // The interrupt flag.
  bool interruptsEnabled() const { return interruptsEnabled_; }
  void cli() { interruptsEnabled_ = false; }
  void sti();
  // A delivery point: pumps host input and runs the pending hardware
  // interrupts that the flag and the controller let through.
  void deliverInterrupts();

  // Waits for the next tick or input. In a task it hands control to the root,
  // which waits (real time) or moves time on (virtual time).
  void halt(HaltReason reason);

  // What a poll (a keyboard look, say) tells the machine. Programs poll in
  // loops: a repeated poll that finds nothing halts until the next event, so
  // that waiting costs nothing, while a single look after something happened
  // returns at once and costs no tick.
  void pollFoundNothing();
  void pollFoundSomething() { emptyPolls_ = 0; }

  // Ticks (IRQ 0 periods) since power-on.
  uint64_t ticks() const { return ticks_; }

  // Tickless waiting (pc/tick_catch_up.h): a timer routine's rule for the ticks it
  // sleeps through, attached to the routine installed at `routine`.
  void declareTickCatchUp(Far routine, TickCatchUp rule) {
    natives_.declareTickCatchUp(routine, std::move(rule));
  }
  // How many ticks may pass unseen from now, while the task to resume waits: 0
  // when some routine in the timer chains has no rule or must see the next
  // tick, or a tick could not be delivered now (the task's interrupts off, IRQ
  // 0 masked, pending or in service), or host input waits for the program to
  // take what came before it, or (in virtual time) a task waits on a host
  // program; TICKS_NEVER_DUE when no routine will need one.
  uint64_t ticksSkippable() const;

  // The task operations (pc/task_control.h), for DOS and the kernel.
  TaskControl& tasks() { return *this; }
  bool inRoot() const override { return scheduler_.inRoot(); }

  // The root's run loop. setResumeTask names the boot task, the first to
  // run; the run ends when that task ends. runUntilIdle returns when the
  // running program waits for input nobody has queued (virtual time);
  // runTicks lets n ticks of machine time pass, input waits included; run
  // runs until the boot task ends. A task that hands control to the root
  // without halting or ending leaves it nothing to run (RunStop::NOTHING).
  void setResumeTask(Task* task);
  Task* resumeTask() const { return resume_; }
  RunResult runUntilIdle();
  RunResult runTicks(uint64_t count);
  RunResult run();

  // Host input devices pumped at delivery points.
  void addInputSource(InputSource* source) { inputSources_.push_back(source); }
  // The host's side of waiting: its event loop, watched descriptors, the stop
  // request and the failure report (pc/host_wait.h).
  HostWait& host() { return host_; }
  const HostWait& host() const { return host_; }
  // Pastes for the programs that take them whole, beside the keyboard buffer.
  PasteChannel& pastes() { return pastes_; }

 private:
  // TaskControl.
  Task& createTask(std::string name, Task::Body body, const Regs& context) override;
  Task& currentTask() override { return scheduler_.current(); }
  Task& rootTask() override { return scheduler_.root(); }
  void switchTo(Task& target) override;
  void popUp(Task& target) override;
  void returnFromPopUp() override;
  [[noreturn]] void endCurrentTask(Task& next, int exitCode) override;
  void destroyTask(Task& task) override;
  void reapTask(const Task& task) override { scheduler_.reap(task); }
  void addTaskEndListener(std::function<void(Task&)> listener) override;

  enum class Loop : uint8_t { UNTIL_IDLE, TICKS, FOREVER };
  RunResult runLoop(Loop loop, uint64_t untilTick);
  bool waitStep(HaltReason reason, Loop loop, uint64_t untilTick);
  bool inputDeliverable() const;
  // A switch that keeps the current task's interrupt flag and restores it
  // when the task runs again.
  void suspendInto(Task& target);
  void taskEnded(Task& task);
  // The task halted at its last wait (nullptr: none), which the host's wait watches for.
  void setHalted(Task* task);
  bool sourceReady(const InputSource* source) const;
  void deliverIrq(int irq);
  void invokeAsInterrupt(Far target, Regs& regs, const char* how, int vector = -1);
  void advanceTick();
  // The write counts of the text pages, summed: changes when a program draws.
  uint32_t videoWrites() const;
  void catchUpTicks(uint64_t count);
  void mapMemory();

  MachineConfig config_;
  Memory memory_;
  PortBus ports_;
  Pic pic_;
  Pit pit_;
  KeyboardController keyboard_;
  CrtStatus crtStatus_;
  NativeTable natives_{memory_};
  mutable TimerChain timerChain_;  // kept between waits; ticksSkippable only looks
  Clock clock_;
  Scheduler scheduler_;
  bool interruptsEnabled_ = true;
  uint64_t ticks_ = 0;
  uint32_t emptyPolls_ = 0;
  // The keyboard's serial line: no new scan code arrives while the IRQ 1
  // handler that took the last one runs, unless it has waited (halted) since.
  uint64_t halts_ = 0;
  bool keyboardHeld_ = false;
  uint64_t keyboardHeldAt_ = 0;
  uint64_t nextTickNs_ = 0;
  uint32_t videoWritesSeen_ = 0;
  Far romPlaceForm(uint16_t place) const;
  uint16_t romPlaces_ = 0;
  std::vector<uint8_t> romGenerations_;  // per place, the uses since the first
  std::vector<uint16_t> romFree_;        // released places
  Task* resume_ = nullptr;
  Task* halted_ = nullptr;
  Task* boot_ = nullptr;
  bool bootEnded_ = false;
  int bootExitCode_ = 0;
  std::vector<std::function<void(Task&)>> endListeners_;
  HaltReason haltReason_ = HaltReason::TIME;
  std::vector<InputSource*> inputSources_;
  HostWait host_;
  PasteChannel pastes_{keyboard_};
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Ems> ems_;
  std::unique_ptr<MouseDriver> mouse_;
};

}  // namespace pc
