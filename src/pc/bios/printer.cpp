#include "pc/bios/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/machine.h"

namespace pc {
namespace {
// No port at all: what a PC without a printer answers.
constexpr uint8_t NO_PRINTER = lpt::TIME_OUT | lpt::IO_ERROR;

// One character to a pipe or socket whose reader may be gone: that is EPIPE,
// a printer that went away, and never a SIGPIPE that would end the process
// wherever no one handles it. The signal is held for the write and a SIGPIPE
// the write raised is taken back.
ssize_t WriteToPipe(int fd, uint8_t ch) {
  sigset_t pipeOnly, previous, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written;
  do {
    written = ::write(fd, &ch, 1);
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec none{};
    while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}
}  // namespace

PrinterBios::PrinterBios(Machine& machine, BiosDataArea& bda, std::string path)
    : machine_(machine), bda_(bda), path_(std::move(path)) {}

PrinterBios::~PrinterBios() {
  closeHost();
}

void PrinterBios::install() {
  bda_.setWord(bda::LPT1_BASE, attached() ? LPT1_PORT : 0);
  bda_.setWord(bda::LPT1_BASE + 2, 0);
  bda_.setWord(bda::LPT1_BASE + 4, 0);
  machine_.setVector(0x17, machine_.romRoutine([this](Regs& r) { int17(r); }));
}

void PrinterBios::closeHost() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint8_t PrinterBios::status() const {
  if (hostError_) return lpt::SELECTED | lpt::IO_ERROR;
  switch (state_) {
    case PrinterState::OFF_LINE:
      return lpt::IO_ERROR;
    case PrinterState::OUT_OF_PAPER:
      return lpt::SELECTED | lpt::OUT_OF_PAPER;
    case PrinterState::READY:
      break;
  }
  return lpt::NOT_BUSY | lpt::SELECTED;
}

uint8_t PrinterBios::print(uint8_t ch) {
  // A host fault refuses the character at once: an I/O error, not a time-out.
  if (hostError_) return status();
  // A printer that is not ready never takes the character: the port times out.
  if (state_ != PrinterState::READY) return uint8_t(status() | lpt::TIME_OUT);
  // Never waits in open or write: a FIFO without a reader fails the open, and
  // one whose reader does not read is a printer that does not take the character.
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                 0644);
    struct stat st {};
    pipe_ = fd_ >= 0 && fstat(fd_, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  }
  ssize_t written = -1;
  if (fd_ >= 0) {
    if (pipe_) {
      written = WriteToPipe(fd_, ch);
    } else {
      do {
        written = ::write(fd_, &ch, 1);
      } while (written < 0 && errno == EINTR);
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return uint8_t(status() | lpt::TIME_OUT);
  }
  if (written != 1) {
    // The host lost the character: that is a fault of the printer, never a success.
    hostError_ = true;
    closeHost();
  }
  return status();
}

void PrinterBios::int17(Regs& regs) {
  if (regs.dx != 0 || !attached()) {
    regs.setAh(NO_PRINTER);  // never the caller's AH echoed back as a status
    return;
  }
  switch (regs.ah()) {
    case 0x00:
      regs.setAh(print(regs.al()));
      break;
    case 0x01:
      // Initialising the printer clears a host fault; the file opens again on use.
      hostError_ = false;
      closeHost();
      regs.setAh(status());
      break;
    case 0x02:
      regs.setAh(status());
      break;
    default:
      break;
  }
}

}  // namespace pc
