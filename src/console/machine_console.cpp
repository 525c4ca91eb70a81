#include "console/machine_console.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "console/clipboard.h"
#include "console/terminal_signals.h"

namespace console {
namespace {

// The program's own mouse tracking, none until it asks; ours, for the PC's pointer.
constexpr std::string_view HOST_MOUSE_OFF = "\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view OWN_MOUSE_ON = "\x1b[?1002l\x1b[?1000h\x1b[?1003h";
// Saves the program's cursor, pen, character sets and origin mode (DECSC), then
// draws with none of its own: origin mode off, ASCII in G0 and shifted in, insert
// mode off; and our mouse tracking.
constexpr std::string_view OVERLAY_START =
    "\x1b"
    "7"
    "\x1b[?6l\x1b(B\x0f\x1b[4l\x1b[?1000h\x1b[?1003h";
// How long the terminal is given to say where its cursor is.
constexpr auto CURSOR_REPORT_WAIT = std::chrono::milliseconds(500);

}  // namespace

// A cursor position report (ESC [ row ; col R) in `bytes`, taken out of them.
std::optional<MachineConsole::CursorReport> MachineConsole::TakeCursorReport(std::string& bytes) {
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    int fields[2] = {0, 0};
    int field = 0;
    bool digits = false;
    for (; i < bytes.size(); ++i) {
      const char ch = bytes[i];
      if (ch >= '0' && ch <= '9' && fields[field] < 100000) {
        fields[field] = fields[field] * 10 + (ch - '0');
        digits = true;
      } else if (ch == ';' && field == 0 && digits) {
        field = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (i < bytes.size() && bytes[i] == 'R' && field == 1 && digits) {
      bytes.erase(at, i + 1 - at);
      return CursorReport{fields[0], fields[1]};
    }
  }
  return std::nullopt;
}

MachineConsole::MachineConsole(pc::Machine& machine, TerminalSession& session, ColorMode colorMode)
    : machine_(machine),
      session_(session),
      renderer_(colorMode, [this](std::string_view b) { session_.write(b); }),
      bell_([this](std::string_view b) { session_.write(b); }) {
  decoder_.setKittyActive(session_.kittyActive());
  machine_.keyboard().setRightShiftReported(session_.kittyActive());
  fitToTerminal();
  machine_.pit().setSpeakerListener([this](bool on, uint32_t) { bell_.speaker(on); });
  machine_.keyboard().setPaced(true);
  machine_.host().setEvents(this);
}

MachineConsole::~MachineConsole() {
  machine_.host().setEvents(nullptr);
  machine_.pit().setSpeakerListener(nullptr);
}

void MachineConsole::fitToTerminal() {
  const WindowSize size = session_.windowSize();
  renderer_.resize(size.rows, size.cols);
  decoder_.setOrigin(renderer_.origin());
  if (layer_) layer_->setTerminalSize({size.rows, size.cols});
}

void MachineConsole::setHostLayer(pc::HostLayer* layer) {
  layer_ = layer;
  fitToTerminal();
}

void MachineConsole::draw() {
  if (layer_ && layer_->active()) {
    drawOverHost();
    return;
  }
  if (passing_) leaveHost();
  const RowSet rows = watch_.refresh(machine_.memory(), screen_);
  renderer_.render(screen_, rows);
}

bool MachineConsole::hostShown() const {
  return passing_ && !layer_->overlaid();
}

bool MachineConsole::visible() const {
  return renderer_.fits() || hostShown();
}

void MachineConsole::enterHost() {
  passing_ = true;
  // The program's own mouse tracking from now on (none until it asks), on the
  // normal screen, where its lines scroll into the terminal's own scrollback.
  session_.write(HOST_MOUSE_OFF);
  session_.setAltScreen(false);
  // It starts on a clear screen with the cursor at the top, as its screen does:
  // the lines down to the cursor scroll up into the scrollback, none is lost.
  const WindowSize size = session_.windowSize();
  const std::optional<CursorReport> at = askCursor();
  int lines = size.rows;
  if (at) lines = std::min(size.rows, at->row - 1 + (at->col > 1 ? 1 : 0));
  std::string prologue = "\x1b[0m";
  if (lines > 0) {
    prologue += "\x1b[" + std::to_string(size.rows) + ";1H";
    prologue.append(size_t(lines), '\n');
  }
  prologue += "\x1b[H\x1b[J";
  session_.write(prologue);
  renderer_.forgetTerminalState();
}

void MachineConsole::writeHostOutput() {
  std::string& out = layer_->output();
  if (out.empty()) return;
  session_.write(out);
  out.clear();
  renderer_.forgetTerminalState();
}

void MachineConsole::leaveHost() {
  passing_ = false;
  writeHostOutput();
  session_.setAltScreen(true);
  session_.write(OWN_MOUSE_ON);
  renderer_.invalidate();
}

void MachineConsole::drawOverHost() {
  if (!passing_) enterHost();
  writeHostOutput();
  if (layer_->takeModesRequest()) session_.reassertModes();
  watch_.refresh(machine_.memory(), screen_);
  const std::span<const uint8_t> mirror = layer_->mirror();
  constexpr size_t PAGE_BYTES = sizeof(screen_.cells);
  if (mirror.size() != PAGE_BYTES) return;  // nothing of the program's shown yet
  bool fresh = false;
  if (!layer_->overlaid()) {
    if (std::memcmp(screen_.cells.data(), mirror.data(), PAGE_BYTES) == 0) return;
    // Something pops up over the program: its cursor, pen and origin mode are
    // saved in the terminal for when it comes back, and the machine's pointer
    // follows the mouse meanwhile.
    session_.write(OVERLAY_START);
    layer_->overlay();
    fresh = true;
  }
  renderer_.renderOverlay(screen_, mirror, layer_->covered(), fresh);
}

std::optional<MachineConsole::CursorReport> MachineConsole::askCursor() {
  if (gone_ || !session_.write("\x1b[6n")) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + CURSOR_REPORT_WAIT;
  std::string read;
  std::optional<CursorReport> report;
  while (!report) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd terminal{session_.ttyFd(), POLLIN, 0};
    const int ready = ::poll(&terminal, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (session_.read(read) == ReadStatus::END) break;
    report = TakeCursorReport(read);
  }
  // Keys typed meanwhile go on as keys.
  if (!read.empty()) {
    events_.clear();
    decoder_.feed(read, events_);
    deliver(events_);
  }
  return report;
}

void MachineConsole::copyToClipboard(std::string_view text) {
  if (!gone_) session_.write(ClipboardSequence(text));
}

void MachineConsole::present() {
  if (!gone_) draw();
}

void MachineConsole::wait(uint64_t timeoutNs) {
  if (gone_ || endingSignal() != 0) {
    machine_.host().requestStop();
    return;
  }
  draw();
  // Whole milliseconds, rounded up; -1 (no limit) when no timer of the machine is due.
  constexpr uint64_t NS_PER_MS = 1000000;
  constexpr uint64_t MAX_MS = 1u << 30;
  int timeoutMs = timeoutNs == pc::HostEvents::NO_TIMEOUT
                      ? -1
                      : int(std::min(MAX_MS, timeoutNs / NS_PER_MS + (timeoutNs % NS_PER_MS != 0)));
  if (decoder_.hasPending()) {
    // A lone ESC is decided only once nothing came for the escape wait, however
    // soon the machine's next tick ends this wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        lastInput_ + escapeWait_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      events_.clear();
      decoder_.flushPending(events_);
      deliver(events_);
      return;
    }
    if (timeoutMs < 0 || timeoutMs > left.count()) timeoutMs = int(left.count());
  }
  // The terminal, the signal pipe, and what the halted program waits on
  // besides (a host program's pseudo-terminal); the program reads that itself.
  const std::array<pollfd, 2> own = session_.pollable();
  fds_.assign(own.begin(), own[1].fd >= 0 ? own.end() : own.begin() + 1);
  const size_t count = fds_.size();
  for (const int fd : machine_.host().fdsToWatch()) fds_.push_back(pollfd{fd, POLLIN, 0});
  const int ready = ::poll(fds_.data(), fds_.size(), timeoutMs);
  if (ready < 0) {
    if (errno != EINTR) gone_ = true;
    return;
  }
  if (ready == 0) return;
  const std::span<const pollfd> fds(fds_.data(), count);
  if (count == 2 && (fds[1].revents & POLLIN)) {
    const SignalNews news = session_.takeSignals();
    if (news.ending) {
      machine_.host().requestStop();
      return;
    }
    if (news.resized) fitToTerminal();
    if (news.resumed) renderer_.invalidate();
    if (news.resumed && passing_) {
      // Someone else had the terminal: all of the program's screen is drawn again.
      session_.write(HOST_MOUSE_OFF);
      layer_->loseScreen();
    }
    if (news.resumed && session_.kittyActive()) decoder_.kittyFromNextAnswer();
    if (news.resized || news.resumed) draw();
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readTerminal();
}

void MachineConsole::settleKeyboard(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!answered_ && !gone_) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd terminal{session_.ttyFd(), POLLIN, 0};
    const int ready = ::poll(&terminal, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    readTerminal();
  }
}

int MachineConsole::endingSignal() const {
  if (interrupted_ != 0) return interrupted_;
  return session_.signalFd() >= 0 ? signals::EndingSignal() : 0;
}

bool MachineConsole::takeJobKey(const InputEvent& event) {
  const JobKey job = jobKeys_.watch(event);
  if (job == JobKey::INTERRUPT && (jobControl_ || !visible())) {
    interrupted_ = SIGINT;
    machine_.host().requestStop();
    return true;
  }
  if (job != JobKey::SUSPEND || !jobControl_) return false;
  // The releases go on, so that no Ctrl stays down in the machine.
  DeliverInput(machine_, event, false, mouseSink_);
  // The stop's handler gives the terminal back; the continue comes through the
  // signal pipe, which enters it again and redraws everything.
  if (session_.signalFd() >= 0 && SuspendCanReturn()) SuspendProcessGroup();
  return true;
}

void MachineConsole::readTerminal() {
  bytes_.clear();
  events_.clear();
  const ReadStatus status = session_.read(bytes_);
  lastInput_ = std::chrono::steady_clock::now();
  if (!bytes_.empty()) decoder_.feed(bytes_, events_);
  if (status == ReadStatus::END) decoder_.endOfInput(events_);
  deliver(events_);
}

void MachineConsole::deliver(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::ATTRIBUTES) {
      // The answer to the start-up probe, however late: keys read so far were sent
      // without the protocol, and go on so until the terminal has taken it up.
      answered_ = true;
      if (event.kittyKeyboard && !session_.kittyActive()) {
        session_.enableKitty();
        decoder_.kittyFromNextAnswer();
        machine_.keyboard().setRightShiftReported(true);
      }
      continue;
    }
    if (takeJobKey(event)) {
      if (interrupted_ != 0) return;
      continue;
    }
    if (event.kind == InputEvent::Kind::MOUSE && hostShown()) {
      // The program asked for the mouse: the report is its own.
      layer_->mouse(
          {event.mouse.termRow, event.mouse.termCol, event.mouse.code, event.mouse.press});
      continue;
    }
    if (!DeliverInput(machine_, event, visible(), mouseSink_)) {
      gone_ = true;
      machine_.host().requestStop();
    }
  }
}

}  // namespace console
