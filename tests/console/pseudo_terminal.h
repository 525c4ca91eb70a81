#pragma once
// A pseudo-terminal for console tests: the test plays the terminal on the master side.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace console {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    resize(30, 100);
  }
  ~PseudoTerminal() { close(master_); }

  // The session takes over (and closes) this descriptor; a second one stays for checks.
  int slaveForSession() { return dup(slave_); }
  int slave() const { return slave_; }

  void resize(unsigned short rows, unsigned short cols) {
    winsize ws{rows, cols, 0, 0};
    ioctl(slave_, TIOCSWINSZ, &ws);
  }

  void type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  std::string output() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) all.append(buffer, n);
    return all;
  }

  bool canonical() const {
    termios t{};
    tcgetattr(slave_, &t);
    return (t.c_lflag & ICANON) != 0;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace console
