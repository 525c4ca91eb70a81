#include "console/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "console/terminal_signals.h"

namespace console {
namespace {

// The alternate screen, where the machine's screen is drawn.
constexpr std::string_view ALT_SCREEN_ON = "\x1b[?1049h";
constexpr std::string_view ALT_SCREEN_OFF = "\x1b[?1049l";
// Mouse button reports and every motion (so that the PC's pointer follows the
// real one), in the SGR form; pastes between markers, so that a paste is told
// from typing.
constexpr std::string_view ENTER = "\x1b[?1000h\x1b[?1003h\x1b[?1006h\x1b[?2004h";
// What a reset of the terminal takes and the console needs throughout: the SGR
// mouse form (a host program's reports come in it too) and the paste markers.
constexpr std::string_view OWN_MODES = "\x1b[?1006h\x1b[?2004h";
// The kitty keyboard query, with the primary device attributes request behind it:
// every terminal answers the latter, a kitty one answers the former first.
constexpr std::string_view KITTY_QUERY = "\x1b[?u\x1b[c";
// Kitty flags 2 (press, repeat and release), 8 (every key as an escape code) and 16
// (with the text the key typed, so that a key the PC lacks still types its character).
constexpr std::string_view KITTY_PUSH = "\x1b[>26u";
// Asked again behind the push: its answer is the last byte sent before the protocol.
constexpr std::string_view ATTRIBUTES_REQUEST = "\x1b[c";
constexpr std::string_view KITTY_POP = "\x1b[<u";
constexpr std::string_view LEAVE =
    "\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h";

// How long after its request an answer to the device attributes request is
// waited for when the terminal is given back: the answer of a terminal that
// answers comes within it, and one that came later would be typed into the
// shell (a start-up error ends the program before it arrives).
constexpr auto ANSWER_WAIT = std::chrono::milliseconds(1000);

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int OpenControllingTerminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open the terminal /dev/tty");
  return fd;
}

}  // namespace

TerminalSession::TerminalSession(SessionOptions options)
    : TerminalSession(OpenControllingTerminal(), options) {}

TerminalSession::TerminalSession(int ttyFd, SessionOptions options)
    : fd_(ttyFd), options_(options) {
  try {
    start();
  } catch (...) {
    restore();
    if (signalsInstalled_) signals::Uninstall();
    close(fd_);
    throw;
  }
}

TerminalSession::~TerminalSession() {
  restore();
  if (signalsInstalled_) signals::Uninstall();
  close(fd_);
}

void TerminalSession::start() {
  if (tcgetattr(fd_, &saved_) != 0) Fail("not a terminal");
  if (options_.handleSignals) {
    signals::Install(fd_, saved_, restoreSequence());
    signalsInstalled_ = true;
  }
  enterRaw();
  // The query goes out with the rest; its answer arrives among the keys later, so a
  // terminal that never answers costs start-up nothing.
  const std::string sequence =
      (options_.probeKitty ? std::string(KITTY_QUERY) : "") + enterSequence();
  if (!write(sequence)) Fail("cannot write to the terminal");
  if (options_.probeKitty) asked();
  if (signalsInstalled_) signals::SetRestoreSequence(restoreSequence());
}

void TerminalSession::enterRaw() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps keys typed ahead of start-up (and early answers to the probe).
  if (tcsetattr(fd_, TCSANOW, &raw) != 0) Fail("cannot set raw mode");
  raw_ = true;
  if (signalsInstalled_) signals::SetRawMode(true);
}

void TerminalSession::enableKitty() {
  if (kittyActive_) return;
  kittyActive_ = true;
  // The pop is in place before the push goes out, so that no way out leaves the
  // flags pushed; a pop the terminal never saw a push for changes nothing.
  if (signalsInstalled_) signals::SetRestoreSequence(restoreSequence());
  if (write(std::string(KITTY_PUSH) + std::string(ATTRIBUTES_REQUEST))) asked();
}

void TerminalSession::asked() {
  ++answersOwed_;
  lastAsked_ = std::chrono::steady_clock::now();
}

// A primary device attributes answer is ESC [ ? digits and semicolons, then c.
void TerminalSession::countAnswers(std::string_view bytes) {
  for (const char ch : bytes) {
    if (ch == '\x1b') {
      answerState_ = 1;
    } else if (answerState_ == 1) {
      answerState_ = ch == '[' ? 2 : 0;
    } else if (answerState_ == 2) {
      answerState_ = ch == '?' ? 3 : 0;
    } else if (answerState_ == 3) {
      if (ch == 'c' && answersOwed_ > 0) --answersOwed_;
      if (!((ch >= '0' && ch <= '9') || ch == ';')) answerState_ = 0;
    }
  }
}

void TerminalSession::awaitAnswers() {
  const auto deadline = lastAsked_ + ANSWER_WAIT;
  while (answersOwed_ > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, int(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buffer[256];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) return;
    if (n > 0) countAnswers(std::string_view(buffer, size_t(n)));
  }
}

void TerminalSession::setAltScreen(bool on) {
  if (on == altScreen_) return;
  altScreen_ = on;
  write(on ? ALT_SCREEN_ON : ALT_SCREEN_OFF);
  if (signalsInstalled_) signals::SetRestoreSequence(restoreSequence());
}

void TerminalSession::reassertModes() {
  write(std::string(OWN_MODES) + (kittyActive_ ? std::string(KITTY_PUSH) : ""));
}

std::string TerminalSession::enterSequence() const {
  std::string sequence = altScreen_ ? std::string(ALT_SCREEN_ON) : "";
  sequence += ENTER;
  if (kittyActive_) sequence += KITTY_PUSH;
  return sequence;
}

std::string TerminalSession::restoreSequence() const {
  std::string sequence;
  if (kittyActive_) sequence += KITTY_POP;
  sequence += LEAVE;
  if (altScreen_) sequence += ALT_SCREEN_OFF;
  return sequence;
}

void TerminalSession::restore() {
  if (!raw_) return;
  // The answers still owed are read here (and dropped), not by the shell.
  awaitAnswers();
  raw_ = false;
  if (signalsInstalled_) signals::SetRawMode(false);
  write(restoreSequence());
  tcsetattr(fd_, TCSANOW, &saved_);
}

int TerminalSession::signalFd() const {
  return signalsInstalled_ ? signals::PipeReadFd() : -1;
}

std::array<pollfd, 2> TerminalSession::pollable() const {
  return {pollfd{fd_, POLLIN, 0}, pollfd{signalFd(), POLLIN, 0}};
}

WindowSize TerminalSession::windowSize() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

ReadStatus TerminalSession::read(std::string& into) {
  char buffer[4096];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    countAnswers(std::string_view(buffer, size_t(n)));
    return ReadStatus::DATA;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return ReadStatus::NOTHING;
  return ReadStatus::END;  // 0 (end of input) or EIO (hang-up)
}

SignalNews TerminalSession::takeSignals() {
  SignalNews news;
  if (!signalsInstalled_) return news;
  char bytes[64];
  ssize_t n;
  while ((n = ::read(signals::PipeReadFd(), bytes, sizeof bytes)) > 0)
    for (ssize_t i = 0; i < n; ++i) {
      news.resized |= bytes[i] == signals::RESIZED;
      news.resumed |= bytes[i] == signals::CONTINUED;
      news.ending |= bytes[i] == signals::ENDING;
    }
  if (news.resumed) {
    // The stop restored the terminal (or someone else used it): take it over again.
    raw_ = false;
    enterRaw();
    // Under the protocol, the answer marks where the terminal takes it up again.
    if (write(enterSequence() + (kittyActive_ ? std::string(ATTRIBUTES_REQUEST) : "")) &&
        kittyActive_)
      asked();
    news.resized = true;  // the window may have changed while we were stopped
  }
  return news;
}

bool TerminalSession::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, -1);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace console
