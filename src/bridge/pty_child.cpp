#include "bridge/pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "pc/crash_removal.h"

namespace bridge {

namespace {
// The child reports a failed exec through this exit status, as shells do.
constexpr int EXIT_NOT_FOUND = 127;
// How long a hung-up child may take to end, in steps of 10 ms.
constexpr int HANG_UP_GRACE_STEPS = 100;
}  // namespace

PtyChild::PtyChild(const std::vector<std::string>& argv, PtySize size,
                   const std::vector<std::string>& extraEnv) {
  if (argv.empty()) throw std::runtime_error("no command to run");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0)
    throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The size is the terminal's, not what the parent was told.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    for (const std::string& entry : extraEnv) putenv(const_cast<char*>(entry.c_str()));
    // The child gets the default disposition of the signals its parent handles.
    for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGWINCH, SIGCHLD})
      signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of the machine (the user's terminal, drive C:'s files) stays open in it.
    close_range(3, ~0u, 0);
    execvp(args[0], args.data());
    const std::string message =
        "tallypop: cannot run " + argv[0] + ": " + std::strerror(errno) + "\r\n";
    (void)!::write(STDERR_FILENO, message.data(), message.size());
    _exit(EXIT_NOT_FOUND);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Readable once the child ends, so that its end wakes the wait (a kernel
  // without pidfds leaves -1: the end is then looked for now and then).
  pidFd_ = int(syscall(SYS_pidfd_open, pid_, 0));
  if (pidFd_ >= 0) fcntl(pidFd_, F_SETFD, FD_CLOEXEC);
  // A process that ends at once (a second signal, a crash) takes the child along.
  pc::crash_removal::KillChildGroup(pid_);
}

PtyChild::~PtyChild() {
  // The job in the terminal's foreground may be a process group of its own.
  const pid_t foreground = master_ >= 0 && !status_ ? tcgetpgrp(master_) : -1;
  if (master_ >= 0) ::close(master_);
  if (pidFd_ >= 0) ::close(pidFd_);
  if (!status_ && pid_ > 0) {
    // The bridge ended first: the child's terminal hangs up. Its process group
    // and the foreground job get a second to end on that; then whatever is left
    // of them (a process that ignores the hang-up) is killed.
    const pid_t groups[] = {pid_, foreground > 0 && foreground != pid_ ? foreground : 0};
    for (const pid_t group : groups)
      if (group > 0) kill(-group, SIGHUP);
    for (int i = 0; i < HANG_UP_GRACE_STEPS && !ended(); ++i) usleep(10000);
    for (const pid_t group : groups)
      if (group > 0) kill(-group, SIGKILL);
    wait();
  }
  pc::crash_removal::ForgetChildGroup(pid_);
}

bool PtyChild::read(std::string& into, size_t limit) {
  char buffer[16384];
  while (limit > 0) {
    const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, limit));
    if (n > 0) {
      into.append(buffer, size_t(n));
      limit -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;  // EIO: every slave descriptor is closed
  }
  return true;
}

void PtyChild::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;  // the child is gone: nobody reads the keys
    }
  }
}

void PtyChild::resize(PtySize size) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

bool PtyChild::ended() {
  if (status_) return true;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return false;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

int PtyChild::wait() {
  if (status_) return *status_;
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0)
    if (errno != EINTR) return *(status_ = 1);
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return *status_;
}

}  // namespace bridge
