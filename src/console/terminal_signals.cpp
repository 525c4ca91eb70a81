#include "console/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "pc/crash_removal.h"

namespace console::signals {
namespace {

// Faults and aborts: the terminal is restored, then the signal goes on to the
// handler that was there before (the default one, or a sanitizer's).
constexpr std::array<int, 9> CRASH_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                              SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
// The signals whose default action does not end the process, or that cannot be
// caught. Every other one ends it: the terminal is restored and the program exits
// with 128 + the signal (SIGSTKFLT and every real-time signal included).
constexpr std::array<int, 9> NOT_ENDING_SIGNALS = {SIGCHLD, SIGCONT, SIGSTOP,  SIGTSTP, SIGTTIN,
                                                   SIGTTOU, SIGURG,  SIGWINCH, SIGKILL};
constexpr int MAX_SIGNAL = 65;
// The first real-time signal of the kernel; the C library keeps those below SIGRTMIN.
constexpr int RESERVED_SIGNALS_START = 32;

// Everything the handlers touch, set up before they are installed.
volatile sig_atomic_t gInstalled = 0;
volatile sig_atomic_t gRaw = 0;
int gTtyFd = -1;
termios gSaved{};
std::array<char, 256> gRestore{};
volatile sig_atomic_t gRestoreLength = 0;
int gPipe[2] = {-1, -1};
// The action each signal had before Install, and whether Install replaced it.
struct sigaction gPrevious[MAX_SIGNAL] = {};
bool gReplaced[MAX_SIGNAL] = {};
std::terminate_handler gPreviousTerminate = nullptr;
// While set, an ending signal asks the program to end in order (gEndingSignal, a
// byte in the pipe); a second one, or the alarm it arms, ends it at once.
volatile sig_atomic_t gOrderly = 0;
volatile sig_atomic_t gEndingSignal = 0;
constexpr unsigned ORDERLY_END_SECONDS = 3;
void LeaveNothingBehind() {
  pc::crash_removal::RemoveAll();
}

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

void OnEnding(int sig, siginfo_t* info, void*) {
  // A write to a pipe whose reader has gone (the kernel's SIGPIPE names this very
  // process as its sender) reports EPIPE to its caller; only a SIGPIPE that
  // someone else sent ends the program.
  if (sig == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid())
    return;
  if (gEndingSignal == 0) {
    gEndingSignal = sig;
    if (gOrderly) {
      Post(ENDING);
      alarm(ORDERLY_END_SECONDS);
      return;
    }
  }
  EmergencyRestore();
  LeaveNothingBehind();
  _exit(128 + gEndingSignal);
}

void OnCrash(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  EmergencyRestore();
  LeaveNothingBehind();
  sigaction(sig, &gPrevious[sig], nullptr);
  // A fault raised by an instruction comes again when the handler returns, now to
  // the previous handler; a sent one is sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
  errno = saved;
}

void OnTerminate() {
  EmergencyRestore();
  LeaveNothingBehind();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, &gPrevious[sig]);
  gReplaced[sig] = true;
}

// Takes over a signal unless the process was started with it ignored (nohup, a
// background job); an ending signal only while no one else handles it.
void HandleWithInfo(int sig, void (*handler)(int, siginfo_t*, void*), bool overHandlers) {
  struct sigaction previous {};
  sigaction(sig, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;
  if (!overHandlers && previous.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigaction(sig, &action, &gPrevious[sig]);
  gReplaced[sig] = true;
}

// The real-time signals below SIGRTMIN (32 and 33 with glibc) are the C library's
// own: its sigaction refuses them, yet while it does not use them their default
// action ends the process. They get the ending signals' handler from the kernel
// itself, with the C library's return path (its restorer) taken from the action
// it installed for SIGTSTP. Only where the kernel's record is known.
#if defined(__linux__) && defined(__x86_64__)
struct KernelAction {
  void (*handler)(int, siginfo_t*, void*);
  unsigned long flags;
  void (*restorer)();
  uint64_t mask;
};
KernelAction gReservedPrevious[MAX_SIGNAL] = {};
bool gReservedReplaced[MAX_SIGNAL] = {};

bool KernelSigaction(int sig, const KernelAction* action, KernelAction* previous) {
  return syscall(SYS_rt_sigaction, sig, action, previous, sizeof(uint64_t)) == 0;
}

void HandleReserved(int sig) {
  KernelAction model{}, previous{};
  if (!gReplaced[SIGTSTP] || !KernelSigaction(SIGTSTP, nullptr, &model)) return;
  if (!KernelSigaction(sig, nullptr, &previous)) return;
  if (reinterpret_cast<void*>(previous.handler) != reinterpret_cast<void*>(SIG_DFL)) return;
  const KernelAction action{OnEnding, model.flags | SA_SIGINFO, model.restorer, 0};
  if (KernelSigaction(sig, &action, &gReservedPrevious[sig])) gReservedReplaced[sig] = true;
}

void UnhandleReserved() {
  for (int sig = 1; sig < MAX_SIGNAL; ++sig) {
    if (!gReservedReplaced[sig]) continue;
    KernelSigaction(sig, &gReservedPrevious[sig], nullptr);
    gReservedReplaced[sig] = false;
  }
}
#else
void HandleReserved(int) {}
void UnhandleReserved() {}
#endif

}  // namespace

void Install(int ttyFd, const termios& saved, std::string_view restoreSequence) {
  if (gInstalled) throw std::logic_error("a terminal session is already active");
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  gTtyFd = ttyFd;
  gSaved = saved;
  SetRestoreSequence(restoreSequence);
  for (int sig : CRASH_SIGNALS) HandleWithInfo(sig, OnCrash, true);
  Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
  Handle(SIGWINCH, OnResize);
  for (int sig = 1; sig <= SIGRTMAX && sig < MAX_SIGNAL; ++sig) {
    if (std::ranges::count(CRASH_SIGNALS, sig) || std::ranges::count(NOT_ENDING_SIGNALS, sig))
      continue;
    if (sig >= RESERVED_SIGNALS_START && sig < SIGRTMIN)
      HandleReserved(sig);
    else
      HandleWithInfo(sig, OnEnding, false);
  }
  gPreviousTerminate = std::set_terminate(OnTerminate);
  gInstalled = 1;
}

void Uninstall() {
  if (!gInstalled) return;
  UnhandleReserved();
  for (int sig = 1; sig < MAX_SIGNAL; ++sig) {
    if (!gReplaced[sig]) continue;
    sigaction(sig, &gPrevious[sig], nullptr);
    gReplaced[sig] = false;
  }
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

void SetOrderlyEnding(bool orderly) {
  gOrderly = orderly ? 1 : 0;
  if (!orderly) alarm(0);
}

int EndingSignal() {
  return gEndingSignal;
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
