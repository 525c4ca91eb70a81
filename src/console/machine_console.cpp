#include "console/machine_console.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>

#include "console/clipboard.h"
#include "console/terminal_signals.h"

namespace console {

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
  const RowSet rows = watch_.refresh(machine_.memory(), screen_);
  renderer_.render(screen_, rows, layer_);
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
  const bool visible = renderer_.fits();
  if (job == JobKey::INTERRUPT && (jobControl_ || !visible)) {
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
    if (!DeliverInput(machine_, event, renderer_.fits(), mouseSink_)) {
      gone_ = true;
      machine_.host().requestStop();
    }
  }
}

}  // namespace console
