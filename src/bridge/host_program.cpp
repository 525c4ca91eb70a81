#include "bridge/host_program.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "bridge/child_keys.h"
#include "bridge/child_page.h"
#include "bridge/child_screen.h"
#include "bridge/pass_filter.h"
#include "bridge/pty_child.h"
#include "bridge/resident_answers.h"
#include "bridge/resident_socket.h"
#include "bridge/run_program.h"
#include "pc/bios/bios_data_area.h"
#include "pc/dos/dos.h"
#include "pc/regs.h"

namespace bridge {

namespace {

// What the program keeps of its memory block; the rest is free for the programs it starts.
constexpr uint16_t KEPT_PARAGRAPHS = 0x40;
constexpr std::string_view CHILD_TERM = "TERM=xterm-256color";

pc::Far Bda(uint16_t offset) {
  return pc::BiosDataArea::at(offset);
}

// The terminal's size where a host layer has been told one.
std::optional<PtySize> HostSize(const pc::HostLayer* layer) {
  if (!layer) return std::nullopt;
  const pc::HostLayer::Size size = layer->terminalSize();
  if (size.rows <= 0 || size.cols <= 0) return std::nullopt;
  return PtySize{size.rows, size.cols};
}

class Bridge {
 public:
  Bridge(pc::Process& process, const HostCommand& command)
      : process_(process),
        resident_(command.resident),
        layer_(command.layer),
        machine_(*process.machine),
        child_(command.argv, StartSize(), command.env),
        screen_(StartSize(), [this](std::string_view bytes) { child_.write(bytes); }),
        page_(machine_, screen_, [this](PtySize size) { child_.resize(size); }) {
    page_.setHostLayer(layer_);
    if (layer_) layer_->begin();
    followHostSize();
    machine_.host().watchFd(child_.fd(), machine_.tasks().currentTask());
    // The command's end wakes the bridge even where it leaves its terminal open.
    if (child_.endFd() >= 0)
      machine_.host().watchFd(child_.endFd(), machine_.tasks().currentTask());
    else
      machine_.host().lookPeriodically(true);
    if (resident_) machine_.host().watchFd(resident_->fd(), machine_.tasks().currentTask());
    machine_.pastes().accept(process_.psp);
  }
  ~Bridge() {
    if (layer_) layer_->end();
    machine_.pastes().refuse(process_.psp);
    machine_.host().unwatchFd(child_.fd());
    if (child_.endFd() >= 0)
      machine_.host().unwatchFd(child_.endFd());
    else
      machine_.host().lookPeriodically(false);
    if (resident_) machine_.host().unwatchFd(resident_->fd());
  }

  int run() {
    bool open = true;
    bool all = true;
    std::string bytes;
    for (;;) {
      all |= followHostSize();
      // Whatever popped up over the command has gone: what it covered comes back
      // before anything the command wrote meanwhile.
      if (layer_ && layer_->overlaid()) uncover();
      bytes.clear();
      open = child_.read(bytes, BRIDGE_READ_BYTES);
      if (!bytes.empty()) output(bytes);
      page_.show(all);
      forwardMice();
      all = false;
      if (!open || child_.ended()) break;
      if (resident_) all = serveResident();
      if (all) continue;
      sendKeys();
      // The keyboard's check may have waited, and a mouse report woken it.
      forwardMice();
      machine_.halt(pc::HaltReason::INPUT);  // the command's output, a key or a tick
    }
    // What the command wrote before it ended is shown too.
    for (bool more = open; more;) {
      bytes.clear();
      more = child_.read(bytes, BRIDGE_READ_BYTES) && !bytes.empty();
      output(bytes);
    }
    page_.show(false);
    // The terminal gets the last of it before the command's end is acted on.
    if (pc::HostEvents* events = machine_.host().events()) events->present();
    page_.restoreCursorShape();
    return child_.wait();
  }

 private:
  PtySize StartSize() const {
    return HostSize(layer_).value_or(ChildPage::TextSize(machine_.memory()));
  }

  // The command's terminal takes the host terminal's size (a resize reaches the
  // command as SIGWINCH); true when it changed.
  bool followHostSize() {
    const std::optional<PtySize> size = HostSize(layer_);
    if (!size || *size == hostSize_) return false;
    hostSize_ = *size;
    page_.setHostSize(*size);
    return true;
  }

  // The command's output: to the terminal, when the command has it, and to its screen.
  void output(std::string_view bytes) {
    if (bytes.empty()) return;
    if (layer_) {
      passed_.clear();
      filter_.feed(bytes, passed_);
      layer_->write(passed_);
      if (filter_.takeReset()) layer_->requestModes();
    }
    screen_.feed(bytes);
  }

  // Draws what the terminal back end drew over, as the command has it, then puts
  // the command's cursor, pen and modes back: from the terminal's saved cursor,
  // or from the model when the terminal lost the screen whole.
  void uncover() {
    std::vector<uint8_t>& covered = layer_->covered();
    const PtySize size = screen_.size();
    if (covered.size() != size_t(size.rows) * size_t(size.cols))
      covered.assign(size_t(size.rows) * size_t(size.cols), 1);
    passed_.clear();
    screen_.redraw(covered, passed_);
    if (layer_->cursorSaved())
      passed_ +=
          "\x1b"
          "8";
    else
      screen_.restoreCursorAndPen(passed_);
    screen_.restoreModes(passed_);
    layer_->write(passed_);
    layer_->uncover();
  }

  // Mouse reports the terminal sent while the command asked for them.
  void forwardMice() {
    if (!layer_) return;
    for (const pc::HostLayer::Mouse& report : layer_->takeMice()) {
      if (!screen_.wantsMouse()) continue;
      VTermModifier mod = VTERM_MOD_NONE;
      if (report.code & 4) mod = VTermModifier(mod | VTERM_MOD_SHIFT);
      if (report.code & 8) mod = VTermModifier(mod | VTERM_MOD_ALT);
      if (report.code & 16) mod = VTermModifier(mod | VTERM_MOD_CTRL);
      if (report.code & 32) {
        screen_.mouseMove(report.row, report.col, mod);
        continue;
      }
      const int button = (report.code & 64) ? 4 + int(report.code & 1) : 1 + int(report.code & 3);
      screen_.mouse(report.row, report.col, button, report.press, mod);
    }
  }

  // Answers the processes that ask for the resident copy; true when the
  // screen must be drawn again (a program the answer ran wrote on it).
  bool serveResident() {
    bool drawn = false;
    resident_->serve([&](const ResidentRequest& request) {
      ResidentAnswer answer = AnswerResidentRequest(process_, request);
      drawn |= answer.screenChanged;
      return std::move(answer.text);
    });
    return drawn;
  }

  // Text for the command (a paste, or characters typed that no PC key makes) and
  // the keys waiting in the BIOS go to it in the order they came: text due now
  // first, then each key; text waiting for keys before it is due once they are read.
  void sendKeys() {
    for (bool more = true; more;) {
      const bool text = sendText();
      more = sendBiosKeys() || text;
    }
  }

  // True when some text went. Typed text goes as it is, a paste as a paste.
  bool sendText() {
    const std::vector<pc::HostText> due = machine_.pastes().take(process_.psp);
    for (const pc::HostText& text : due) {
      if (text.kind == pc::HostText::Kind::TYPED)
        child_.write(text.text);
      else
        screen_.paste(text.text);
    }
    return !due.empty();
  }

  // True when some key went.
  bool sendBiosKeys() {
    for (bool sent = false;; sent = true) {
      pc::Regs check;
      check.setAh(0x11);
      machine_.int86(0x16, check);
      if (check.zero()) return sent;
      // The wait for this key may have seen the text mode change: the
      // command learns its new size before the key.
      if (page_.followTextSize()) page_.show(true);
      pc::Regs read;
      read.setAh(0x10);
      machine_.int86(0x16, read);
      const uint8_t shifts = machine_.memory().read8(Bda(pc::bda::SHIFT_FLAGS));
      const ChildKey key = ChildKeyForBios(read.ax, shifts);
      if (key.kind == ChildKey::Kind::KEY) screen_.key(key.key, key.mod);
      if (key.kind == ChildKey::Kind::CHARACTER) screen_.character(key.ch, key.mod);
    }
  }

  pc::Process& process_;
  ResidentSocket* resident_;
  pc::HostLayer* layer_;
  PtySize hostSize_{0, 0};
  pc::Machine& machine_;
  PtyChild child_;
  ChildScreen screen_;
  ChildPage page_;
  PassFilter filter_;
  std::string passed_;
};

void Print(pc::Machine& machine, std::string_view text) {
  for (const char ch : text) {
    pc::Regs r;
    r.setAh(0x02);
    r.setDl(uint8_t(ch));
    machine.int86(0x21, r);
  }
}

}  // namespace

int RunHostCommand(pc::Process& process, const HostCommand& command) {
  pc::Machine& machine = *process.machine;
  pc::Regs keep;
  keep.ax = 0x4A00;
  keep.bx = KEPT_PARAGRAPHS;
  keep.es = process.psp;
  machine.int86(0x21, keep);
  if (!command.firstProgram.empty() &&
      !RunProgram(process, command.firstProgram, command.firstTail)) {
    Print(machine, "Bad command or file name\r\n");
    return 1;
  }
  // The command's terminal is the bridge's, whatever the user's is.
  HostCommand bridged = command;
  bridged.env.insert(bridged.env.begin(), std::string(CHILD_TERM));
  try {
    Bridge bridge(process, bridged);
    return bridge.run();
  } catch (const std::runtime_error& error) {
    Print(machine, std::string("HOST: ") + error.what() + "\r\n");
    return 1;
  }
}

int HostMain(pc::Process& process, const std::vector<std::string>& env, ResidentSocket* resident,
             pc::HostLayer* layer) {
  const char* shell = std::getenv("SHELL");
  HostCommand command;
  command.argv.push_back(shell && *shell ? shell : "/bin/sh");
  std::string tail = process.tail;
  while (!tail.empty() && tail.front() == ' ') tail.erase(0, 1);
  if (!tail.empty()) {
    command.argv.push_back("-c");
    command.argv.push_back(tail);
  }
  command.env = env;
  command.resident = resident;
  command.layer = layer;
  return RunHostCommand(process, command);
}

void RegisterHostProgram(pc::Machine& machine, std::vector<std::string> env,
                         ResidentSocket* resident, pc::HostLayer* layer) {
  machine.dos().registerProgram("HOST",
                                [env = std::move(env), resident, layer](pc::Process& process) {
                                  return HostMain(process, env, resident, layer);
                                });
}

}  // namespace bridge
