/*
 * Decides, inside the timer, idle and disk interrupts, when a requested pop-up starts. The
 * handlers share the activation state: request marks a pop-up that is wanted, timerBusy keeps the
 * timer handler from re-entering itself, and diskBusy counts disk calls in progress. Timer and
 * idle handlers first pass the interrupt on, then clear the request and go through Gate, which may
 * set it again. The catch-up functions foretell the same decisions for a machine that skips ticks.
 */
#include "kernel/activation.h"

#include "pc/bios/bios.h"

namespace kernel {

namespace {

constexpr uint8_t IDLE_INDOS_LIMIT = 1;

void Gate(KernelCore& core, PopUpStart popUp) {
  ActivationState& a = core.data.activation;
  if (a.popUpActive) {
    a.timerBusy = 0;
    return;
  }
  pc::Machine& machine = core.machine;
  const bool enabled = machine.interruptsEnabled();
  // The counter is read with interrupts off, which are turned on again only if they were on
  // before.
  machine.cli();
  const bool diskBusy = a.diskBusy != 0;
  if (enabled) machine.sti();
  if (diskBusy) {
    // The caller has already cleared the request, so it is set again and a later tick or idle call
    // retries.
    a.request = 1;
    a.timerBusy = 0;
    return;
  }
  popUp(machine, core.segment);
}

// The marker counts once the program has read every key up to it: found in
// any slot while the buffer is empty. Gives the slot's offset, or 0.
uint16_t MarkerSlot(pc::BiosDataArea& bda) {
  if (bda.word(pc::bda::KEY_HEAD) != bda.word(pc::bda::KEY_TAIL)) return 0;
  for (uint16_t slot = pc::bda::KEY_BUFFER; slot < pc::bda::KEY_BUFFER_END; slot += 2)
    if (bda.word(slot) == MARKER_KEY) return slot;
  return 0;
}

bool TakeMarkerKey(KernelCore& core) {
  pc::Machine& machine = core.machine;
  pc::BiosDataArea& bda = machine.bios().dataArea();
  const bool enabled = machine.interruptsEnabled();
  machine.cli();
  const uint16_t slot = MarkerSlot(bda);
  // A key that has been read stays in its slot, so the marker is wiped to count once. Interrupts
  // are off so that no key arrives between the search and the wipe.
  if (slot != 0) bda.setWord(slot, 0);
  if (enabled) machine.sti();
  return slot != 0;
}

uint8_t InDos(KernelCore& core) {
  return core.machine.memory().read8(core.data.activation.inDos);
}

}  // namespace

// A nested tick, or one during a pop-up, is only passed on. Otherwise the marker is looked for
// once the settle ticks have run out, and a request starts at once if DOS is free.
void TimerInterrupt(KernelCore& core, pc::Regs& regs, PopUpStart popUp) {
  ActivationState& a = core.data.activation;
  if (a.popUpActive || a.timerBusy) {
    core.machine.callInterrupt(core.data.previous08, regs);
    return;
  }
  a.timerBusy = 1;
  core.machine.callInterrupt(core.data.previous08, regs);
  if (a.settleTicks != 0) {
    --a.settleTicks;
  } else if (TakeMarkerKey(core)) {
    a.request = 1;
    a.reason = ACTIVATION_MARKER;
  }
  if (!a.request) {
    a.timerBusy = 0;
    return;
  }
  if (InDos(core) == 0) {
    a.request = 0;
    Gate(core, popUp);
    return;
  }
  // Counted from 0, busy ticks 1 to 9 wait and the tenth starts the pop-up in DOS-busy mode.
  if (++a.busyWaitTicks <= BUSY_WAIT_LIMIT) {
    a.timerBusy = 0;
    return;
  }
  a.dosBusyPopUp = 1;
  a.request = 0;
  Gate(core, popUp);
}

void IdleInterrupt(KernelCore& core, pc::Regs& regs, PopUpStart popUp) {
  ActivationState& a = core.data.activation;
  core.machine.callInterrupt(core.data.previous28, regs);
  if (!a.request) return;
  // DOS calls the idle interrupt from inside one of its own functions, so a count of 1 is normal
  // here; a higher one means a further DOS call is active.
  if (InDos(core) <= IDLE_INDOS_LIMIT) {
    a.dosBusyPopUp = 0;
    a.idlePopUp = 1;
  } else {
    a.dosBusyPopUp = 1;
  }
  a.request = 0;
  Gate(core, popUp);
}

pc::TickCatchUp TimerCatchUp(pc::Machine& machine, uint16_t kernelSegment) {
  return {.ticksUntilDue = [m = &machine, kernelSegment]() -> uint64_t {
            // The state is looked up afresh at each call. The functions keep only the machine
            // pointer and the segment, so the machine must outlive them.
            const ActivationState& a = KernelCore(*m, kernelSegment).data.activation;
            if (a.request) return 1;
            // Each settle tick only counts down; the tick after the last one
            // looks for the marker key.
            if (MarkerSlot(m->bios().dataArea()) != 0) return uint64_t(a.settleTicks) + 1;
            return pc::TICKS_NEVER_DUE;
          },
          .catchUp =
              [m = &machine, kernelSegment](uint64_t count) {
                ActivationState& a = KernelCore(*m, kernelSegment).data.activation;
                // Stops at 0 instead of wrapping: 2 skipped ticks turn 3 into 1, and 5 turn it
                // into 0.
                a.settleTicks = uint16_t(count >= a.settleTicks ? 0 : a.settleTicks - count);
              },
          .passesTo = [m = &machine,
                       kernelSegment] { return KernelCore(*m, kernelSegment).data.previous08; }};
}

pc::TickCatchUp IdleCatchUp(pc::Machine& machine, uint16_t kernelSegment) {
  return {.ticksUntilDue = [m = &machine, kernelSegment]() -> uint64_t {
            return KernelCore(*m, kernelSegment).data.activation.request ? 1 : pc::TICKS_NEVER_DUE;
          },
          .catchUp = [](uint64_t) {},
          .passesTo = [m = &machine,
                       kernelSegment] { return KernelCore(*m, kernelSegment).data.previous28; }};
}

void DiskInterrupt(KernelCore& core, pc::Regs& regs, pc::Far previous) {
  ActivationState& a = core.data.activation;
  // A counter and not a flag, because disk calls can nest: an absolute read that goes through the
  // BIOS disk call counts 1, 2, 1, 0 and holds the pop-up back throughout.
  ++a.diskBusy;
  core.machine.callInterrupt(previous, regs);
  --a.diskBusy;
}

}  // namespace kernel
