// The whole program in virtual time, fed terminal bytes through the terminal input
// decoder into the machine's keyboard and mouse, as the terminal back end does, on a
// machine whose data files, drive and printer the first input bytes damage:
//
//   byte 0  bits 0-2  how it starts: TALLYPOP alone (0-3), on the monochrome display
//                     (7), or made resident from the command interpreter, parked
//                     in EMS (4), on DISK (5) or in DOS memory (6)
//           bits 3-4  drive C: as it is, full (room for byte 2 x 4 + 1 bytes) or
//                     write-protected
//           bits 5-7  the printer ready (0-2), off line, out of paper, or its host
//                     target a missing directory, a directory or /dev/full
//   byte 1  bits 0-2  the screen image file shipped (0-3), cut short, random bytes,
//                     a directory word changed, a FIFO
//           bits 3-5  the table file shipped (0-3), cut short, random bytes, lines
//                     without their line ends, a FIFO
//           bits 6-7  no log file, one with whole lines and its end byte, one whose
//                     end byte is missing, a directory in its place
//   byte 2            where the damage goes and the random bytes' seed
//   byte 3  bit 0     the terminal speaks the kitty keyboard protocol
//           bits 1-7  where the screen sits in a larger terminal: 0 to 3 rows and
//                     0 to 31 columns in (mouse reports are relative to it)
//   the rest          terminal bytes; FFh stands for a pause (a lone ESC is decided),
//                     FEh shrinks or restores the terminal (while it is too small
//                     only releases get through), FDh closes the terminal
//
// A key the kitty protocol reported pressed is held until its release comes, as
// the user holds it; the user lets go of every key still held after HOLD_TICKS
// of one burst's time (a held key whose every repeat beeps would otherwise keep
// the calculator busy for ever, and the burst would never end).
//
// Checked after each burst of input and at the end: the machine did not fault, or the program
// ended with its own message; the awake calculator's state is sound; a log file
// written to ends with its end byte, keeps every line it held and gains whole lines
// only. When the input is over the calculator is left with Esc.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_decoder.h"
#include "console/input_delivery.h"
#include "fuzz/calc_state_check.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pc.h"
#include "kernel/kernel_core.h"
#include "lifecycle/program_registration.h"
#include "lifecycle/tallypop.h"
#include "pc/bios/bios.h"
#include "pc/dos/dos.h"
#include "pc/dos/psp.h"
#include "pc/machine_fault.h"
#include "shell/command_interpreter.h"
#include "shell/machine_programs.h"

namespace {

constexpr uint8_t PAUSE = 0xFF;
constexpr uint8_t RESIZE = 0xFE;
constexpr uint8_t HANG_UP = 0xFD;
constexpr char END_BYTE = 0x1A;
constexpr std::string_view LOG_FILE = "TALLYPOP.FIL";
constexpr std::string_view LINE_END = "\r\n";
constexpr int LINE_BYTES = 31;  // 29 characters and CR LF
constexpr uint64_t IDLE_TICKS = 2;
constexpr size_t HEADER_BYTES = 4;
constexpr uint64_t HOLD_TICKS = 91;  // 5 seconds
constexpr uint8_t EXTENDED = 0xE0, BREAK = 0x80;

std::string ShippedDataDir() {
  const char* dir = std::getenv("TALLYPOP_DATA_DIR");
  return dir ? std::string(dir) : std::string(TALLYPOP_BINARY_DIR "/data");
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The shipped data files, read once.
struct Shipped {
  std::string colour = ReadHostFile(ShippedDataDir() + "/CALCSCRN.CLR");
  std::string mono = ReadHostFile(ShippedDataDir() + "/CALCSCRN.MON");
  std::string table = ReadHostFile(ShippedDataDir() + "/TALLYPOP.TBL");
};

// Bytes from a seed, the same for the same seed.
class Bytes {
 public:
  explicit Bytes(uint8_t seed) : state_(0x9E3779B9u ^ seed) {}
  uint8_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return uint8_t(state_);
  }

 private:
  uint32_t state_;
};

struct Setup {
  explicit Setup(const uint8_t* data)
      : start(data[0] & 7),
        drive((data[0] >> 3) & 3),
        printer(data[0] >> 5),
        screenImage(data[1] & 7),
        table((data[1] >> 3) & 7),
        logFile(data[1] >> 6),
        where(data[2]),
        kitty(data[3] & 1),
        origin{(data[3] >> 1) & 3, data[3] >> 3} {}
  bool resident() const { return start >= 4 && start <= 6; }
  bool mono() const { return start == 7; }
  std::string option() const { return start == 4 ? "EMS" : start == 5 ? "DISK" : "DOS"; }

  int start, drive, printer, screenImage, table, logFile;
  uint8_t where;
  bool kitty;
  console::ScreenOrigin origin;
};

// A shipped file damaged as `kind` says (4: cut short, 5: random bytes, 6: a word of
// its head changed); other kinds leave it to the shipped copy.
std::optional<std::string> Damaged(const std::string& shipped, int kind, uint8_t where) {
  Bytes random(where);
  std::string bytes = shipped;
  switch (kind) {
    case 4:
      bytes.resize(std::min(bytes.size(), size_t(where) * bytes.size() / 256));
      return bytes;
    case 5:
      bytes.assign(size_t(where) * 8, '\0');
      for (char& b : bytes) b = char(random.next());
      return bytes;
    case 6: {
      const size_t at = size_t(where % 32) * 2;
      if (bytes.size() < at + 2) return bytes;
      bytes[at] = char(random.next());
      bytes[at + 1] = char(where & 0x80 ? random.next() : 0);
      return bytes;
    }
    default:
      return std::nullopt;
  }
}

// The table's lines run together: every CR LF dropped.
std::string WithoutLineEnds(std::string text) {
  std::erase(text, '\r');
  std::erase(text, '\n');
  return text;
}

class ProgramRun {
 public:
  ProgramRun(const std::string& dir, const Setup& setup, const Shipped& shipped)
      : dir_(dir), setup_(setup) {
    PlaceFiles(shipped);
    pc_ = std::make_unique<support::TestPc>(Config());
    pc::Machine& m = pc_->m;
    m.dos().setFixedDateTime(pc::DosDateTime{});
    lifecycle::RegisterTallypop(m, [this](lifecycle::Tallypop& program) {
      pc::Regs psp;
      psp.ax = 0x6200;
      pc_->m.int86(0x21, psp);
      copies_.push_back({&program, uint16_t(psp.bx + pc::PSP_PARAGRAPHS)});
      const int code = program.Run();
      std::erase_if(copies_, [&program](const Copy& copy) { return copy.program == &program; });
      return code;
    });
    if (setup_.printer == 3) m.bios().setPrinterState(pc::PrinterState::OFF_LINE);
    if (setup_.printer == 4) m.bios().setPrinterState(pc::PrinterState::OUT_OF_PAPER);
    m.keyboard().setPaced(true);
    WatchHeldKeys();
    decoder_.setKittyActive(setup_.kitty);
    decoder_.setOrigin(setup_.origin);
    if (setup_.resident()) {
      // The machine's own programs but those that run on with no key to end them.
      shell::RegisterCommandInterpreter(m);
      m.dos().registerProgram("EMSHOLD", shell::EmsHoldMain);
      m.dos().registerProgram("HOOKVEC", shell::HookVecMain);
      m.dos().registerProgram("GFXDEMO", shell::GfxDemoMain);
      m.dos().registerProgram("TPREMOVE", shell::TpRemoveMain);
      shell::BootCommandInterpreter(m, "TALLYPOP " + setup_.option());
    } else {
      m.dos().boot("TALLYPOP");
    }
    logBefore_ = LogContent();
    kept_ = logBefore_;
    if (!kept_.empty() && kept_.back() == END_BYTE) kept_.pop_back();
  }

  // Terminal bytes up to the next pause, the pause (a lone ESC is decided), the
  // terminal closed: each false once the machine ended.
  bool Feed(std::string_view bytes) {
    return Step([&] { decoder_.feed(bytes, events_); });
  }
  bool Pause() {
    return Step([&] { decoder_.flushPending(events_); });
  }
  bool HangUp() {
    return Step([&] { decoder_.endOfInput(events_); });
  }
  void Resize() { visible_ = !visible_; }

  // The input is over: the user leaves with Esc until the calculator is gone
  // (asleep or ended).
  void Finish() {
    for (int i = 0; i < 4 && Awake(); ++i) {
      visible_ = true;
      Feed("\x1b");
      Pause();
    }
  }

 private:
  pc::MachineConfig Config() const {
    pc::MachineConfig config;
    config.driveC = dir_;
    config.dataDir = ShippedDataDir();
    config.adapter = setup_.mono() ? pc::Adapter::MDA : pc::Adapter::VGA;
    config.mousePointerPainted = false;
    if (setup_.resident()) config.emsKiB = 1024;
    if (setup_.drive == 1) config.driveCQuotaBytes = UsedBytes() + size_t(setup_.where) * 4 + 1;
    config.driveCWriteProtected = setup_.drive == 2;
    static constexpr const char* PRINTERS[] = {"lpt1.out", "lpt1.out",     "lpt1.out", "lpt1.out",
                                               "lpt1.out", "missing/lpt1", "lpt1.dir"};
    config.lpt1 = setup_.printer == 7 ? "/dev/full" : dir_ + "/" + PRINTERS[setup_.printer];
    return config;
  }

  void PlaceFiles(const Shipped& shipped) {
    const std::string image = dir_ + (setup_.mono() ? "/CALCSCRN.MON" : "/CALCSCRN.CLR");
    if (setup_.screenImage == 7)
      ::mkfifo(image.c_str(), 0644);
    else if (auto bytes = Damaged(setup_.mono() ? shipped.mono : shipped.colour, setup_.screenImage,
                                  setup_.where))
      Write(image, *bytes);
    const std::string table = dir_ + "/TALLYPOP.TBL";
    if (setup_.table == 6)
      Write(table, WithoutLineEnds(shipped.table));
    else if (setup_.table == 7)
      ::mkfifo(table.c_str(), 0644);
    else if (auto bytes = Damaged(shipped.table, setup_.table, uint8_t(setup_.where * 7)))
      Write(table, *bytes);
    const std::string log = dir_ + "/" + std::string(LOG_FILE);
    const std::string lines =
        "<+>1" + std::string(25, ' ') + "\r\n" + "   Clear Entry" + std::string(15, ' ') + "\r\n";
    if (setup_.logFile == 1) Write(log, lines + END_BYTE);
    if (setup_.logFile == 2) Write(log, lines);
    if (setup_.logFile == 3) std::filesystem::create_directory(log);
    if (setup_.printer == 6) std::filesystem::create_directory(dir_ + "/lpt1.dir");
  }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  uint64_t UsedBytes() const {
    uint64_t used = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.is_regular_file()) used += entry.file_size();
    return used;
  }

  template <class Decode>
  bool Step(Decode decode) {
    if (ended_) return false;
    events_.clear();
    decode();
    Deliver();
    NoteHeldKeys();
    burstStart_ = pc_->m.ticks();
    return Settle();
  }

  // The keys made and not yet broken by what was delivered, each as its scan code
  // with E0h before it for an extended key.
  void NoteHeldKeys() {
    for (const console::InputEvent& event : events_) {
      if (event.kind != console::InputEvent::Kind::KEYS) continue;
      bool extended = false;
      for (int i = 0; i < event.codeCount; ++i) {
        const uint8_t code = event.codes[i];
        if (code == EXTENDED) {
          extended = true;
          continue;
        }
        const uint16_t key = uint16_t((extended ? EXTENDED << 8 : 0) | (code & ~BREAK));
        extended = false;
        const auto at = std::find(held_.begin(), held_.end(), key);
        if (code & BREAK) {
          if (at != held_.end()) held_.erase(at);
        } else if (at == held_.end()) {
          held_.push_back(key);
        }
      }
    }
  }

  // A routine on the user tick that lets go of the keys still held once a burst
  // has taken HOLD_TICKS; it lets the ticks pass unseen when nothing is held.
  void WatchHeldKeys() {
    pc::Machine& m = pc_->m;
    const pc::Far previous = m.vector(0x1C);
    const pc::Far at = m.romRoutine([this, previous](pc::Regs& r) {
      pc::Machine& machine = pc_->m;
      if (!held_.empty() && machine.ticks() - burstStart_ >= HOLD_TICKS) {
        for (const uint16_t key : held_) {
          if (key >> 8) machine.keyboard().queue(EXTENDED);
          machine.keyboard().queue(uint8_t(key | BREAK));
        }
        held_.clear();
      }
      machine.callInterrupt(previous, r);
    });
    m.setVector(0x1C, at);
    m.declareTickCatchUp(at, {.ticksUntilDue = [this]() -> uint64_t {
                                return held_.empty() ? pc::TICKS_NEVER_DUE : 1;
                              },
                              .catchUp = [](uint64_t) {},
                              .passesTo = [previous] { return previous; }});
  }

  void Deliver() {
    pc::Machine& m = pc_->m;
    for (const console::InputEvent& event : events_)
      if (!console::DeliverInput(m, event, visible_, [&m](const console::MouseEvent& report) {
            console::MouseToMachine(m, report);
          }))
        m.host().requestStop();
  }

  // Runs the machine until it waits for input or ends, and checks what it left.
  // Time goes on while the user does nothing, as it does in the terminal: a hot key
  // is acted on at a tick, not at once.
  bool Settle() {
    pc::RunResult result;
    try {
      result = pc_->runUntilIdle();
      if (result.stop == pc::RunStop::IDLE) result = pc_->runTicks(IDLE_TICKS);
      if (result.stop == pc::RunStop::TICKS) result = pc_->runUntilIdle();
    } catch (const pc::MachineFault& fault) {
      FUZZ_CHECK_TEXT(false, std::string("machine fault: ") + fault.what());
    } catch (const std::exception& error) {
      FUZZ_CHECK_TEXT(false, std::string("exception: ") + error.what());
    }
    FUZZ_CHECK(result.stop != pc::RunStop::NOTHING);
    CheckLog();
    if (result.stop != pc::RunStop::IDLE) Trace();
    if (result.stop == pc::RunStop::EXITED) {
      ended_ = true;
      // A program that stops with a failure says why on the screen, and ends with
      // its own status.
      if (result.exitCode != 0 && !setup_.resident()) {
        FUZZ_CHECK_TEXT(result.exitCode == lifecycle::EXIT_STOPPED,
                        "exit " + std::to_string(result.exitCode));
        FUZZ_CHECK_TEXT(pc_->rowText(1, 0).find_first_not_of(' ') != std::string::npos,
                        "exit " + std::to_string(result.exitCode) + " without a message");
      }
      return false;
    }
    if (result.stop == pc::RunStop::STOPPED) {
      ended_ = true;
      return false;
    }
    if (Awake()) fuzz::CheckCalcState(AwakeCopy()->calc());
    Trace();
    return true;
  }

  // With TALLYPOP_FUZZ_TRACE set, the screen and the log file after each step, to
  // see what an input does.
  void Trace() {
    static const bool on = std::getenv("TALLYPOP_FUZZ_TRACE") != nullptr;
    if (!on) return;
    std::fprintf(stderr, "--- %s\n", Awake() ? "awake" : ended_ ? "ended" : "asleep");
    for (int row = 1; row <= 25; ++row) std::fprintf(stderr, "%s\n", pc_->rowText(row).c_str());
    std::fprintf(stderr, "log: [%s]\n", LogContent().c_str());
  }

  // The calculator's own task waits for a key: its state is in place (not parked).
  bool Awake() const {
    const pc::Task* task = pc_->m.resumeTask();
    return !ended_ && AwakeCopy() && task && task->name() == lifecycle::PROGRAM_NAME;
  }

  // The copy whose calculator is up, its image in place: the first one when its
  // kernel says it is popped up (or, run once, running), else the last one
  // started. A copy run at the prompt shares the memory a resident one parks
  // away: while either is up the other's state is not where it points.
  lifecycle::Tallypop* AwakeCopy() const {
    if (copies_.empty()) return nullptr;
    const Copy& first = copies_.front();
    if (copies_.size() == 1 ||
        kernel::ResidentAt(pc_->m, first.kernelSegment).activation.popUpActive)
      return first.program;
    return copies_.back().program;
  }

  // The log file up to its first end byte (and that byte), or nothing.
  std::string LogContent() const {
    const std::filesystem::path path = dir_ + "/" + std::string(LOG_FILE);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    std::string bytes = ReadHostFile(path);
    if (const size_t end = bytes.find(END_BYTE); end != std::string::npos) bytes.resize(end + 1);
    return bytes;
  }

  // A log file written to ends with its end byte at every step, keeps every line it
  // held before, and what the program added to it is whole lines.
  void CheckLog() {
    const std::string log = LogContent();
    if (log == logBefore_) return;
    FUZZ_CHECK_TEXT(!log.empty() && log.back() == END_BYTE,
                    "the log file ends without its end byte");
    const std::string lines = log.substr(0, log.size() - 1);
    FUZZ_CHECK_TEXT(lines.starts_with(kept_), "a logged line was lost");
    const std::string added = lines.substr(kept_.size());
    FUZZ_CHECK_TEXT(added.size() % LINE_BYTES == 0, "a cut line in the log file");
    for (size_t at = 0; at < added.size(); at += LINE_BYTES)
      FUZZ_CHECK(added.compare(at + LINE_BYTES - 2, 2, LINE_END) == 0);
    kept_ = lines;
  }

  const std::string& dir_;
  const Setup& setup_;
  std::unique_ptr<support::TestPc> pc_;
  struct Copy {
    lifecycle::Tallypop* program;
    uint16_t kernelSegment;  // its kernel's data, after its PSP
  };
  std::vector<Copy> copies_;  // the copies running, first started first
  console::InputDecoder decoder_;
  std::vector<console::InputEvent> events_;
  bool visible_ = true;
  bool ended_ = false;
  std::vector<uint16_t> held_;
  uint64_t burstStart_ = 0;
  std::string logBefore_;
  std::string kept_;
};

void EmptyDirectory(const std::string& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::ScratchDirectory scratch("program");
  const std::string& dir = scratch.path;
  static const Shipped shipped;
  if (size < HEADER_BYTES) return 0;
  EmptyDirectory(dir);
  const Setup setup(data);
  ProgramRun run(dir, setup, shipped);
  bool running = run.Pause();
  std::string chunk;
  for (size_t i = HEADER_BYTES; i < size && running; ++i) {
    const uint8_t byte = data[i];
    if (byte != PAUSE && byte != RESIZE && byte != HANG_UP) {
      chunk += char(byte);
      continue;
    }
    if (!chunk.empty()) running = run.Feed(chunk);
    chunk.clear();
    if (!running) break;
    if (byte == PAUSE) running = run.Pause();
    if (byte == RESIZE) run.Resize();
    if (byte == HANG_UP) running = run.HangUp();
  }
  if (running && !chunk.empty()) running = run.Feed(chunk);
  if (running) run.Pause();
  run.Finish();
  return 0;
}
