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
#include "pc/tick_catch_up.h"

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

class Machine {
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

  // Tasks. Every program runs in a task of its own, and the interrupt flag
  // belongs to the task: a switch keeps the leaving task's flag with it and
  // restores the arriving one's. DOS and the resident kernel change tasks
  // only through these calls.
  //
  // A new task runs at its first switch, with interrupts enabled and
  // `context` as the registers a hardware interrupt finds in it; when its
  // body returns it ends into the root.
  Task& createTask(std::string name, Task::Body body, const Regs& context = {});
  Task& currentTask() { return tasks_.current(); }
  Task& rootTask() { return tasks_.root(); }
  bool inRoot() const { return tasks_.inRoot(); }
  // Suspends the current task and runs `target` where it was suspended (or
  // starts it); returns when a task switches back.
  void switchTo(Task& target);
  // A pop-up: runs the suspended `target` over the current task, which it
  // interrupts. The target keeps the current task in its pop-up frame
  // (Task::interrupted) and hands control back to exactly that task, through
  // returnFromPopUp or its end, however many pop-ups nest. Returns then. A
  // task that is popped up already, or lies under the current one, cannot be.
  void popUp(Task& target);
  // In a popped-up task: control goes back to the task its pop-up interrupted;
  // returns at the task's next pop-up.
  void returnFromPopUp();
  // Ends the current task: its stack unwinds and `next` runs on where it was
  // suspended (the root, if `next` has ended). The exit code stays with the
  // task.
  [[noreturn]] void endTask(Task& next, int exitCode = 0);
  // Unwinds a suspended task's stack; it stays, finished, until reaped.
  void destroyTask(Task& task);
  // Forgets an ended task; nobody may refer to it any more.
  void reapTask(const Task& task) { tasks_.reap(task); }
  // Called for every task that ends (it returned, was ended or destroyed),
  // on that task's stack after it unwound: the machine says that a task
  // ended, nobody infers it.
  void addTaskEndListener(std::function<void(Task&)> listener);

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

  // Host input devices pumped at delivery points; real-time waiting.
  void addInputSource(InputSource* source) { inputSources_.push_back(source); }
  void setHostEvents(HostEvents* events) { hostEvents_ = events; }
  // A host file descriptor (a pseudo-terminal, a socket) that wakes `task`
  // when it halts for input and the descriptor becomes readable. While
  // another task runs or waits (a pop-up over it), the descriptor is not
  // watched, so what arrives there waits.
  void watchHostFd(int fd, const Task& task);
  void unwatchHostFd(int fd);
  // The watched descriptors of the task now halted, for the host's wait.
  std::vector<int> hostFdsToWatch() const;
  // A host-side request to stop run() at the next wait (terminal gone, signal).
  void requestStop() { stopRequested_ = true; }
  // A failure a program of the machine wants its host to report, whatever exit
  // code DOS passes on for it; the first report is kept.
  void reportFailure(std::string message) {
    if (failure_.empty()) failure_ = std::move(message);
  }
  const std::string& reportedFailure() const { return failure_; }
  // Pastes for the programs that take them whole, beside the keyboard buffer.
  PasteChannel& pastes() { return pastes_; }

 private:
  enum class Loop : uint8_t { UNTIL_IDLE, TICKS, FOREVER };
  RunResult runLoop(Loop loop, uint64_t untilTick);
  bool waitStep(HaltReason reason, Loop loop, uint64_t untilTick);
  bool inputDeliverable() const;
  bool hostFdReady(int timeoutMs) const;
  // A switch that keeps the current task's interrupt flag and restores it
  // when the task runs again.
  void suspendInto(Task& target);
  void taskEnded(Task& task);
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
  Clock clock_;
  Scheduler tasks_;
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
  bool stopRequested_ = false;
  std::string failure_;
  PasteChannel pastes_;
  std::vector<InputSource*> inputSources_;
  struct WatchedFd {
    int fd = -1;
    const Task* task = nullptr;
  };
  std::vector<WatchedFd> watchedFds_;
  HostEvents* hostEvents_ = nullptr;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Ems> ems_;
  std::unique_ptr<MouseDriver> mouse_;
};

}  // namespace pc
