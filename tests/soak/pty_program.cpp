/*
 * Starts a program in a child process on a new pseudo-terminal and drives it from the master side.
 * Keys go in through send() and screen output comes back through receive(), while standard output
 * travels separately through a pipe that takeStdout() empties. Both descriptors are non-blocking,
 * so waiting is done with ::poll. The exit status is collected once and kept in status_, which the
 * destructor also consults.
 */
#include "soak/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace soak {

PtyProgram::PtyProgram(const LaunchOptions& options) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // dup2 leaves close-on-exec off the copy, so standard output survives execv while both
    // original pipe ends close there.
    dup2(out[1], STDOUT_FILENO);
    const int err = open(options.stderrLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    // _exit skips the exit handlers and stdio buffers copied from the parent; 126 and 127 reach
    // the caller as exit statuses through poll().
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    unsetenv("TMUX");
    // HOST at the machine's prompt runs this, never the user's shell.
    setenv("SHELL", options.shell.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : options.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // With the parent's write end closed, the pipe can reach end of file once the child's copies are
  // gone.
  close(out[1]);
  stdout_ = out[0];
  fcntl(stdout_, F_SETFL, O_NONBLOCK);
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  // A set status_ means the child was already reaped and its pid may belong to another process, so
  // it must not be signalled.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (stdout_ >= 0) close(stdout_);
}

bool PtyProgram::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program reads slowly: keep its output flowing meanwhile is the
      // caller's business; here we only wait for room.
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    return false;
  }
  return true;
}

std::string PtyProgram::receive(int timeoutMs) {
  std::string bytes;
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // On Linux, reading the master fails with EIO once the other side is closed. Bytes gathered
    // before that are still returned, without the sleep.
    if (n == 0 || (n < 0 && errno != EAGAIN)) {
      hungUp_ = true;
      // Nobody reads the master any more; do not spin on it.
      if (bytes.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
    return bytes;
  }
}

void PtyProgram::hangUp() {
  if (master_ >= 0) close(master_);
  // ::poll ignores a negative descriptor, so a later receive() waits out its timeout and returns
  // nothing, and send() returns false.
  master_ = -1;
  hungUp_ = true;
}

void PtyProgram::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

long PtyProgram::rssKiB() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
  for (std::string key; in >> key;) {
    if (key == "VmRSS:") {
      long kib = 0;
      in >> kib;
      return kib;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

std::optional<int> PtyProgram::poll() {
  if (status_) return status_;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return std::nullopt;
  // waitpid yields the status only once, hence the cache. A child killed by SIGKILL (9) gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

std::string PtyProgram::takeStdout() {
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(stdout_, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
  return bytes;
}

bool PtyProgram::lineModesRestored() const {
  termios mode{};
  // On Linux, asking the master returns the modes of the program's side.
  if (tcgetattr(master_, &mode) != 0) return false;
  return (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) && (mode.c_lflag & ISIG);
}

}  // namespace soak
