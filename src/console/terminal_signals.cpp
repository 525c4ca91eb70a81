#include "console/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace console::signals {
namespace {

constexpr std::array<int, 3> FATAL_SIGNALS = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> HANDLED_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};

// Everything the handlers touch, set up before they are installed.
volatile sig_atomic_t gInstalled = 0;
volatile sig_atomic_t gRaw = 0;
int gTtyFd = -1;
termios gSaved{};
std::array<char, 256> gRestore{};
volatile sig_atomic_t gRestoreLength = 0;
int gPipe[2] = {-1, -1};
struct sigaction gPrevious[HANDLED_SIGNALS.size() + 1];
struct sigaction gPreviousWinch {};
std::terminate_handler gPreviousTerminate = nullptr;

void Post(char what) {
  int saved = errno;
  [[maybe_unused]] ssize_t n = write(gPipe[1], &what, 1);
  errno = saved;
}

void OnResize(int) {
  Post(RESIZED);
}
void OnContinue(int) {
  Post(CONTINUED);
}

void OnStop(int) {
  int saved = errno;
  EmergencyRestore();
  kill(getpid(), SIGSTOP);
  errno = saved;
}

void OnFatal(int sig) {
  EmergencyRestore();
  _exit(128 + sig);
}

void OnTerminate() {
  EmergencyRestore();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void Handle(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, previous);
}

}  // namespace

void Install(int ttyFd, const termios& saved, std::string_view restoreSequence) {
  if (gInstalled) throw std::logic_error("a terminal session is already active");
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  gTtyFd = ttyFd;
  gSaved = saved;
  SetRestoreSequence(restoreSequence);
  for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i) {
    int sig = HANDLED_SIGNALS[i];
    bool fatal = std::find(FATAL_SIGNALS.begin(), FATAL_SIGNALS.end(), sig) != FATAL_SIGNALS.end();
    Handle(sig, fatal ? OnFatal : sig == SIGTSTP ? OnStop : OnContinue, &gPrevious[i]);
  }
  Handle(SIGWINCH, OnResize, &gPreviousWinch);
  gPreviousTerminate = std::set_terminate(OnTerminate);
  gInstalled = 1;
}

void Uninstall() {
  if (!gInstalled) return;
  for (size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
    sigaction(HANDLED_SIGNALS[i], &gPrevious[i], nullptr);
  sigaction(SIGWINCH, &gPreviousWinch, nullptr);
  std::set_terminate(gPreviousTerminate);
  close(gPipe[0]);
  close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
  gInstalled = 0;
  gTtyFd = -1;
}

void SetRestoreSequence(std::string_view restoreSequence) {
  size_t length = std::min(restoreSequence.size(), gRestore.size());
  gRestoreLength = 0;
  std::copy_n(restoreSequence.begin(), length, gRestore.begin());
  gRestoreLength = static_cast<sig_atomic_t>(length);
}

int PipeReadFd() {
  return gPipe[0];
}

void SetRawMode(bool raw) {
  gRaw = raw ? 1 : 0;
}

void EmergencyRestore() {
  if (!gRaw || gTtyFd < 0) return;
  gRaw = 0;
  [[maybe_unused]] ssize_t n = write(gTtyFd, gRestore.data(), gRestoreLength);
  tcsetattr(gTtyFd, TCSANOW, &gSaved);
}

}  // namespace console::signals
