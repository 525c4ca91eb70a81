#include "console/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "console/pseudo_terminal.h"

namespace console {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(TerminalSession, EntersAndRestoresTheTerminal) {
  PseudoTerminal pty;
  {
    TerminalSession session(pty.slaveForSession(), {.probeKitty = false, .handleSignals = false});
    EXPECT_FALSE(pty.canonical());
    EXPECT_EQ(session.windowSize(), (WindowSize{30, 100}));
    std::string out = pty.output();
    EXPECT_TRUE(Contains(out, "\x1b[?1049h"));
    EXPECT_TRUE(Contains(out, "\x1b[?1006h"));
    EXPECT_TRUE(Contains(out, "\x1b[?1000h"));
  }
  EXPECT_TRUE(pty.canonical());
  std::string out = pty.output();
  EXPECT_TRUE(Contains(out, "\x1b[?1000l"));
  EXPECT_TRUE(Contains(out, "\x1b[?1049l"));
  EXPECT_FALSE(Contains(out, "\x1b[<u"));  // nothing was pushed
}

TEST(TerminalSession, KittyAnswerBeforeDeviceAttributesTurnsTheProtocolOn) {
  PseudoTerminal pty;
  pty.type("x\x1b[?0u\x1b[?62;22c");  // a key typed early, then both answers
  {
    TerminalSession session(pty.slaveForSession(),
                            {.probeTimeoutMs = 5000, .handleSignals = false});
    EXPECT_TRUE(session.kittyActive());
    std::string out = pty.output();
    EXPECT_TRUE(Contains(out, "\x1b[?u\x1b[c"));
    EXPECT_TRUE(Contains(out, "\x1b[>10u"));
    std::string typed;
    EXPECT_EQ(session.read(typed), ReadStatus::DATA);
    EXPECT_EQ(typed, "x");
  }
  EXPECT_TRUE(Contains(pty.output(), "\x1b[<u"));
}

TEST(TerminalSession, DeviceAttributesAloneMeanNoKitty) {
  PseudoTerminal pty;
  pty.type("\x1b[?62;22c");  // tmux 3.3 answers only this
  TerminalSession session(pty.slaveForSession(), {.probeTimeoutMs = 5000, .handleSignals = false});
  EXPECT_FALSE(session.kittyActive());
  EXPECT_FALSE(Contains(pty.output(), "\x1b[>10u"));
}

TEST(TerminalSession, SilentTerminalDoesNotHoldStartUp) {
  PseudoTerminal pty;
  TerminalSession session(pty.slaveForSession(), {.probeTimeoutMs = 0, .handleSignals = false});
  EXPECT_FALSE(session.kittyActive());
}

TEST(TerminalSession, ResizeArrivesThroughTheSignalPipe) {
  PseudoTerminal pty;
  TerminalSession session(pty.slaveForSession(), {.probeKitty = false});
  ASSERT_GE(session.signalFd(), 0);
  EXPECT_FALSE(session.takeSignals().resized);
  raise(SIGWINCH);
  pollfd p = session.pollable()[1];
  ASSERT_EQ(poll(&p, 1, 0), 1);
  EXPECT_TRUE(session.takeSignals().resized);
}

TEST(TerminalSession, SecondSessionWithSignalsIsRefused) {
  PseudoTerminal pty;
  TerminalSession first(pty.slaveForSession(), {.probeKitty = false});
  EXPECT_THROW(TerminalSession(pty.slaveForSession(), {.probeKitty = false}), std::logic_error);
  EXPECT_FALSE(pty.canonical());  // the refused one did not restore the first one's terminal
}

TEST(TerminalSession, HangUpIsEndOfInput) {
  auto pty = std::make_unique<PseudoTerminal>();
  TerminalSession session(pty->slaveForSession(), {.probeKitty = false, .handleSignals = false});
  pty.reset();  // the terminal goes away
  std::string bytes;
  EXPECT_EQ(session.read(bytes), ReadStatus::END);
}

// Runs `child` in a forked process with a session on the pseudo-terminal.
template <typename Child>
pid_t Fork(PseudoTerminal& pty, Child child) {
  pid_t pid = fork();
  if (pid == 0) {
    TerminalSession session(pty.slaveForSession(), {.probeKitty = false});
    _exit(child(session));
  }
  return pid;
}

TEST(TerminalSession, TerminationSignalRestoresAndExits) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    PseudoTerminal pty;
    pid_t pid = Fork(pty, [sig](TerminalSession&) {
      raise(sig);
      return 0;
    });
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_TRUE(pty.canonical()) << sig;
    EXPECT_TRUE(Contains(pty.output(), "\x1b[?1049l")) << sig;
  }
}

TEST(TerminalSession, StopRestoresAndContinueReentersRawMode) {
  PseudoTerminal pty;
  pid_t pid = Fork(pty, [](TerminalSession& session) {
    raise(SIGTSTP);
    return session.takeSignals().resumed ? 7 : 1;
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(pty.canonical());
  // The alternate screen and the mouse reports are left while stopped ...
  const std::string stopped = pty.output();
  for (std::string_view mode : {"\x1b[?1049l", "\x1b[?1000l", "\x1b[?1003l", "\x1b[?1006l"})
    EXPECT_TRUE(Contains(stopped, mode)) << mode.substr(1);
  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  // ... and entered again on continue, before the exit.
  const std::string resumed = pty.output();
  for (std::string_view mode : {"\x1b[?1049h", "\x1b[?1000h", "\x1b[?1003h", "\x1b[?1006h"})
    EXPECT_TRUE(Contains(resumed, mode)) << mode.substr(1);
}

}  // namespace
}  // namespace console
