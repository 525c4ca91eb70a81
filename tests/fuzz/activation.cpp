// TALLYPOP resident under the command interpreter in the parking mode the input
// chooses, with DOSBUSY keeping DOS busy (or the prompt waiting in DOS), and keys at
// ticks the input chooses: the hot key, Ctrl+Space as the terminal sends it, near
// misses of the hot key, lock keys, keys for the calculator, a click on Paste right
// behind a key while the window is open. Optionally the disk
// below the resident is slow, so that disk calls are in progress when ticks come.
// Checked: the machine never faults; every timer tick or idle call that found a pop-up
// wanted left conventional memory outside the resident and the text page as it found
// them (the pop-up, if one ran, gave the interrupted program back unchanged); a
// pop-up never starts during a disk call, starts while DOS is busy only as a busy
// pop-up (after the tenth busy tick, or from an idle call deeper in DOS), and a busy
// pop-up never runs the calculator when it is parked on disk; a Paste click closes
// the window, however close behind a key it comes; DOSBUSY ends with its own check
// passed.
//
// One machine per parking mode serves every input (booting one per input would
// dominate the run); an input starts at the prompt with TALLYPOP asleep, as the
// last one left it, and leaves it so.
//
// Input: [setup] then pairs [action | parameter << 4] [ticks to run after it].
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/input_decoder.h"
#include "console/input_delivery.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pc.h"
#include "kernel/activation.h"
#include "kernel/kernel_core.h"
#include "lifecycle/program_registration.h"
#include "pc/dos/dos.h"
#include "pc/dos/psp.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace {

constexpr uint8_t ESC = 0x01, BACKSPACE = 0x0E, CTRL = 0x1D, LEFT_SHIFT = 0x2A, RIGHT_SHIFT = 0x36,
                  SPACE = 0x39, CAPS_LOCK = 0x3A, NUM_LOCK = 0x45, KEYPAD_PLUS = 0x4E;
constexpr uint8_t DIGITS[] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
enum class Mode : uint8_t { EMS, DISK, DOS };
constexpr const char* MODE_NAMES[] = {"EMS", "DISK", "DOS"};
constexpr uint32_t FIRST_BYTE = 0x600;  // past the vectors, the BIOS and DOS data areas
constexpr uint32_t LAST_BYTE = 0xA0000;
constexpr uint32_t TEXT_PAGE = 0xB8000, TEXT_PAGE_BYTES = 80 * 25 * 2;
constexpr size_t MAX_ACTIONS = 64;
// A left click on Paste (row 12, column 42) as the terminal reports it: press and
// release in one read.
constexpr std::string_view PASTE_CLICK = "\x1b[<0;42;12M\x1b[<0;42;12m";
// Enough for the rest of the opening animation, the key, the click and the
// closing animation.
constexpr unsigned PASTE_CLOSE_TICKS = 200;

std::string DataDir() {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  return dir ? std::string(dir) : std::string(TALLYPOP_BINARY_DIR "/data");
}

// What a timer tick or an idle call found as it reached the kernel's handler.
struct Call {
  bool idle = false;
  kernel::ActivationState found;
  uint8_t inDos = 0;
  bool popUpChecked = false;
};

class Rig {
 public:
  explicit Rig(Mode mode)
      : mode_(mode),
        drive_(std::string("activation_") + MODE_NAMES[int(mode)]),
        pc_(Config(drive_.path)) {
    pc::Machine& m = pc_.m;
    m.dos().setFixedDateTime(pc::DosDateTime{});
    lifecycle::RegisterTallypop(m);
    shell::RegisterMachinePrograms(m);
    m.tasks().addTaskEndListener([this](pc::Task& task) {
      if (task.name() == "DOSBUSY") dosBusyExit_ = task.exitCode();
    });
    SlowDisk();
    shell::BootCommandInterpreter(m, std::string("TALLYPOP ") + MODE_NAMES[int(mode)]);
    Run(m.runUntilIdle());
    Run(m.runTicks(2));
    FindKernel();
    WatchOver(0x08, false);
    WatchOver(0x28, true);
  }

  // A new input: the disk as slow as it asks, no key held, the lock keys off, the
  // prompt's line cleared of what the last input typed.
  void Start(unsigned slowDiskTicks) {
    slowDiskTicks_ = slowDiskTicks;
    dosBusyExit_ = -1;
    pc::BiosDataArea& bda = pc_.bda();
    bda.setByte(pc::bda::SHIFT_FLAGS, 0);
    bda.setByte(pc::bda::SHIFT_FLAGS_2, 0);
    FUZZ_CHECK(!PoppedUp() && !Pending() && !pc_.m.keyboard().hasPending());
    Tap(ESC);
    Ticks(2);
  }
  int dosBusyExit() const { return dosBusyExit_; }
  void Tap(uint8_t code) { pc_.tap(code); }
  void Press(uint8_t code) { pc_.press(code); }
  void Release(uint8_t code) { pc_.release(code); }
  void Type(std::string_view text) { pc_.type(text); }
  // Terminal bytes as the back end delivers them: decoded, then queued as scan codes.
  void Terminal(std::string_view bytes) {
    std::vector<console::InputEvent> events;
    decoder_.feed(bytes, events);
    decoder_.flushPending(events);
    for (const console::InputEvent& event : events) {
      if (event.kind == console::InputEvent::Kind::KEYS)
        for (int i = 0; i < event.codeCount; ++i) pc_.m.keyboard().queue(event.codes[i]);
      if (event.kind == console::InputEvent::Kind::MOUSE)
        console::MouseToMachine(pc_.m, event.mouse);
    }
  }

  void Ticks(unsigned count) {
    Run(pc_.m.runTicks(count));
    CheckPopUp();
  }
  // Until every program waits for input (the calculator for a key, say).
  void Idle() {
    Run(pc_.m.runUntilIdle());
    CheckPopUp();
  }
  bool PoppedUp() { return Activation().popUpActive != 0; }
  // The calculator's window is on the screen (its status line shows the angle unit).
  bool WindowOpen() { return PoppedUp() && pc_.text(4, 42, 3) == "Deg"; }
  bool Pending() { return Activation().request != 0; }
  std::string Screen() {
    std::string screen;
    for (uint32_t i = 0; i < TEXT_PAGE_BYTES; i += 2) {
      const char ch = char(pc_.m.memory().read8(TEXT_PAGE + i));
      screen += ch >= ' ' && ch < 127 ? ch : '.';
      if ((i / 2) % 80 == 79) screen += '\n';
    }
    return screen;
  }

 private:
  static pc::MachineConfig Config(const std::string& drive) {
    pc::MachineConfig config;
    config.driveC = drive;
    config.dataDir = DataDir();
    config.emsKiB = 1024;
    return config;
  }

  void Run(pc::RunResult result) {
    FUZZ_CHECK_TEXT(result.stop != pc::RunStop::EXITED && result.stop != pc::RunStop::NOTHING,
                    "the command interpreter ended (stop " + std::to_string(int(result.stop)) +
                        ", status " + std::to_string(result.exitCode) + ")\n" + Screen());
  }

  // A disk below the resident that, when an input asks, takes its time over every
  // call while interrupts are on and no pop-up runs, as a drive waiting for its own
  // interrupt would.
  void SlowDisk() {
    pc::Machine& m = pc_.m;
    const pc::Far previous = m.vector(0x13);
    m.setVector(0x13, m.romRoutine([this, previous](pc::Regs& r) {
      pc::Machine& machine = pc_.m;
      const bool quiet = kernelSegment_ == 0 || !Activation().popUpActive;
      if (slowDiskTicks_ && quiet && (r.flags & pc::FLAG_INTERRUPT)) {
        machine.sti();
        const uint64_t start = machine.ticks();
        while (machine.ticks() - start < slowDiskTicks_) machine.halt(pc::HaltReason::TIME);
        machine.cli();
      }
      machine.callInterrupt(previous, r);
    }));
  }

  void FindKernel() {
    for (const pc::MemoryBlock& block : pc_.m.dos().memoryChain().blocks())
      if (const pc::Process* p = pc_.m.dos().process(block.owner);
          p && p->resident && p->name == "TALLYPOP")
        kernelSegment_ = uint16_t(p->psp + pc::PSP_PARAGRAPHS);
    FUZZ_CHECK_TEXT(kernelSegment_ != 0, "TALLYPOP did not stay resident");
    FUZZ_CHECK(!Activation().popUpActive);
  }

  kernel::ActivationState& Activation() {
    return kernel::ResidentAt(pc_.m, kernelSegment_).activation;
  }
  uint8_t InDos() { return pc_.m.memory().read8(Activation().inDos); }

  bool MarkerWaiting() {
    for (uint16_t slot = pc::bda::KEY_BUFFER; slot < pc::bda::KEY_BUFFER_END; slot += 2)
      if (pc_.bda().word(slot) == kernel::MARKER_KEY) return true;
    return false;
  }

  // Conventional memory with the resident's own blocks left out, and the text page,
  // into `bytes`; copied a range at a time, as a byte loop would cost more than the
  // rest together, into storage kept from the last time (650 KiB allocated afresh
  // for every tick cost more than the copy).
  void OtherSide(std::vector<uint8_t>& bytes) {
    std::vector<std::pair<uint32_t, uint32_t>> resident;
    for (const pc::MemoryBlock& block : pc_.m.dos().memoryChain().blocks())
      if (const pc::Process* p = pc_.m.dos().process(block.owner); p && p->resident)
        resident.emplace_back(block.segment * 16u, block.segment * 16u + block.size * 16u);
    std::sort(resident.begin(), resident.end());
    const pc::Memory& memory = pc_.m.memory();
    bytes.clear();
    bytes.reserve(LAST_BYTE + TEXT_PAGE_BYTES);
    const auto keep = [&](uint32_t from, uint32_t to) {
      if (from >= to) return;
      const auto view = memory.view(from, to - from);
      bytes.insert(bytes.end(), view.begin(), view.end());
    };
    uint32_t at = FIRST_BYTE;
    for (const auto& [start, end] : resident) {
      keep(at, std::min(start, LAST_BYTE));
      at = std::max(at, std::min(end, LAST_BYTE));
    }
    keep(at, LAST_BYTE);
    keep(TEXT_PAGE, TEXT_PAGE + TEXT_PAGE_BYTES);
  }

  // Puts a watcher over the kernel's handler of a vector: it notes what the handler
  // found and, when a pop-up was wanted, compares the other side before and after.
  void WatchOver(uint8_t vector, bool idle) {
    pc::Machine& m = pc_.m;
    const pc::Far previous = m.vector(vector);
    m.setVector(vector, m.romRoutine([this, previous, idle](pc::Regs& r) {
      const kernel::ActivationState& a = Activation();
      calls_.push_back(Call{idle, a, InDos()});
      const bool wanted = !a.popUpActive && (a.request || MarkerWaiting());
      // A tick may come inside an idle call: one image for each call in progress.
      const size_t depth = calls_.size() - 1;
      if (images_.size() <= depth) images_.resize(depth + 1);
      if (wanted) OtherSide(images_[depth]);
      pc_.m.callInterrupt(previous, r);
      if (wanted) {
        OtherSide(after_);
        FUZZ_CHECK_TEXT(after_ == images_[depth],
                        std::string(idle ? "an idle call" : "a tick") +
                            " that served a pop-up changed the interrupted program");
      }
      calls_.pop_back();
    }));
  }

  // A pop-up now running: started by a tick or idle call that is still in
  // progress, under the rules for a busy DOS and the disk.
  void CheckPopUp() {
    if (!PoppedUp()) return;
    Call* starter = nullptr;
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call)
      if (!call->found.popUpActive) {
        starter = &*call;
        break;
      }
    FUZZ_CHECK_TEXT(starter, "a pop-up that no tick or idle call started");
    if (starter->popUpChecked) return;
    starter->popUpChecked = true;
    const kernel::ActivationState& a = Activation();
    FUZZ_CHECK_TEXT(starter->found.diskBusy == 0, "a pop-up during a disk call");
    if (!starter->idle && starter->inDos != 0)
      FUZZ_CHECK_TEXT(a.dosBusyPopUp && starter->found.busyWaitTicks >= kernel::BUSY_WAIT_LIMIT,
                      "a pop-up inside DOS before the tenth busy tick");
    if (starter->idle && starter->inDos > 1)
      FUZZ_CHECK_TEXT(a.dosBusyPopUp, "an idle pop-up deep in DOS not marked busy");
    if (a.dosBusyPopUp)
      FUZZ_CHECK_TEXT(mode_ != Mode::DISK, "the calculator ran from disk over a busy DOS");
  }

  Mode mode_;
  unsigned slowDiskTicks_ = 0;
  int dosBusyExit_ = -1;
  fuzz::ScratchDirectory drive_;  // drive C:, removed with the machine
  support::TestPc pc_;
  uint16_t kernelSegment_ = 0;
  std::deque<Call> calls_;
  std::deque<std::vector<uint8_t>> images_;  // the other side as each call found it
  std::vector<uint8_t> after_;
  console::InputDecoder decoder_;
};

// One action of the input on the machine.
void Act(Rig& rig, uint8_t action, uint8_t parameter) {
  switch (action) {
    case 0:  // the hot key
      rig.Press(RIGHT_SHIFT);
      rig.Tap(SPACE);
      rig.Release(RIGHT_SHIFT);
      break;
    case 1:  // Ctrl+Space from a terminal without the kitty protocol
      rig.Terminal(std::string_view("\0", 1));
      break;
    case 2:  // Left Shift + SpaceBar: not the hot key
      rig.Press(LEFT_SHIFT);
      rig.Tap(SPACE);
      rig.Release(LEFT_SHIFT);
      break;
    case 3:  // both Shift keys + SpaceBar: not the hot key
      rig.Press(RIGHT_SHIFT);
      rig.Press(LEFT_SHIFT);
      rig.Tap(SPACE);
      rig.Release(LEFT_SHIFT);
      rig.Release(RIGHT_SHIFT);
      break;
    case 4:  // Ctrl + SpaceBar on the PC's own keyboard: not the hot key
      rig.Press(CTRL);
      rig.Tap(SPACE);
      rig.Release(CTRL);
      break;
    case 5:
      rig.Tap(parameter & 1 ? NUM_LOCK : CAPS_LOCK);
      break;
    case 6:  // the hot key with Caps Lock held: not the hot key
      rig.Press(CAPS_LOCK);
      rig.Press(RIGHT_SHIFT);
      rig.Tap(SPACE);
      rig.Release(RIGHT_SHIFT);
      rig.Release(CAPS_LOCK);
      break;
    case 7:  // Right Shift alone, held or let go, then perhaps the SpaceBar
      if (parameter & 1)
        rig.Press(RIGHT_SHIFT);
      else
        rig.Release(RIGHT_SHIFT);
      if (parameter & 2) rig.Tap(SPACE);
      break;
    case 8:
    case 9:
      rig.Tap(DIGITS[parameter % 10]);
      break;
    case 10:
      rig.Tap(KEYPAD_PLUS);
      break;
    case 11:
      rig.Tap(ESC);
      break;
    case 12:  // a digit, and a click on Paste right behind it, while the window is open
      if (!rig.WindowOpen()) break;
      rig.Tap(DIGITS[parameter % 10]);
      rig.Terminal(PASTE_CLICK);
      rig.Ticks(PASTE_CLOSE_TICKS);
      FUZZ_CHECK_TEXT(!rig.PoppedUp(),
                      "a Paste click right behind a key was not taken\n" + rig.Screen());
      break;
    case 13:
      rig.Tap(BACKSPACE);
      break;
    case 14:  // a digit as the terminal sends it
      rig.Terminal(std::string(1, char('0' + parameter % 10)));
      break;
    default:  // nothing but time
      break;
  }
}

// Closes every pop-up once its window is open and lets DOSBUSY finish; a request
// still pending pops up on the way and is closed too.
void Finish(Rig& rig, unsigned ticks) {
  rig.Release(RIGHT_SHIFT);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 8 && (rig.PoppedUp() || rig.Pending()); ++i) {
      if (rig.PoppedUp()) {
        rig.Idle();
        rig.Tap(ESC);
        rig.Idle();
      } else {
        rig.Ticks(kernel::BUSY_WAIT_LIMIT + 2);
      }
    }
    if (round == 0) rig.Ticks(ticks);
  }
  FUZZ_CHECK_TEXT(!rig.PoppedUp() && !rig.Pending(), "the calculator does not close");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t setup = data[0];
  const auto mode = Mode((setup & 3) % 3);
  const unsigned seconds = (setup >> 2) & 3;  // 0: no DOSBUSY, the prompt waits in DOS
  const unsigned slowDiskTicks = (setup >> 4) & 3;
  try {
    static std::unique_ptr<Rig> rigs[3];
    if (!rigs[int(mode)]) rigs[int(mode)] = std::make_unique<Rig>(mode);
    Rig& rig = *rigs[int(mode)];
    rig.Start(slowDiskTicks);
    if (seconds) {
      rig.Type("DOSBUSY " + std::to_string(seconds) + "\r");
      rig.Ticks(2 * 10);
    }
    size_t actions = 0;
    for (size_t i = 1; i + 1 < size && actions < MAX_ACTIONS; i += 2, ++actions) {
      Act(rig, data[i] & 0x0F, data[i] >> 4);
      rig.Ticks(1 + data[i + 1] % 24);
    }
    Finish(rig, seconds * 19 + slowDiskTicks * 40 + 40);
    if (seconds) FUZZ_CHECK_TEXT(rig.dosBusyExit() == 0, rig.Screen());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::abort();
  }
  return 0;
}
