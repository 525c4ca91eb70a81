#include "console/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/pseudo_terminal.h"
#include "console/terminal_signals.h"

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
    EXPECT_TRUE(Contains(out, "\x1b[?2004h"));
  }
  EXPECT_TRUE(pty.canonical());
  std::string out = pty.output();
  EXPECT_TRUE(Contains(out, "\x1b[?1000l"));
  EXPECT_TRUE(Contains(out, "\x1b[?1049l"));
  EXPECT_TRUE(Contains(out, "\x1b[?2004l"));
  EXPECT_FALSE(Contains(out, "\x1b[<u"));  // nothing was pushed
}

// The kitty query goes out with the start-up sequence and nothing waits for its
// answer: a terminal that never answers holds nothing up, and what was typed (an
// answer too) is left for the console to read, in order.
TEST(TerminalSession, ProbeIsSentWithoutWaitingAndNothingTypedIsTaken) {
  for (const std::string typed : {"", "x\x1b[?0u\x1b[?62;22c"}) {
    SCOPED_TRACE(typed);
    PseudoTerminal pty;
    if (!typed.empty()) pty.type(typed);
    TerminalSession session(pty.slaveForSession(), {.handleSignals = false});
    EXPECT_FALSE(session.kittyActive());
    const std::string out = pty.output();
    EXPECT_TRUE(Contains(out, "\x1b[?u\x1b[c\x1b[?1049h")) << out.substr(1);
    EXPECT_FALSE(Contains(out, "\x1b[>26u"));
    std::string read;
    if (!typed.empty()) {
      pollfd p = session.pollable()[0];
      ASSERT_EQ(poll(&p, 1, 5000), 1);
      EXPECT_EQ(session.read(read), ReadStatus::DATA);
    }
    EXPECT_EQ(read, typed);
  }
}

// Turning the protocol on pushes the flags behind a device attributes request, and
// every way out pops them again.
TEST(TerminalSession, EnablingKittyPushesTheFlagsAndTheEndPopsThem) {
  PseudoTerminal pty;
  {
    TerminalSession session(pty.slaveForSession(), {.handleSignals = false});
    pty.output();
    session.enableKitty();
    session.enableKitty();  // once only
    EXPECT_TRUE(session.kittyActive());
    EXPECT_EQ(pty.output(), "\x1b[>26u\x1b[c");
  }
  EXPECT_TRUE(Contains(pty.output(), "\x1b[<u"));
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

// Runs `child` in a forked process with a session on the pseudo-terminal;
// `before` runs first, before the session takes over the signals.
template <typename Child, typename Before>
pid_t Fork(PseudoTerminal& pty, Child child, Before before, SessionOptions options) {
  pid_t pid = fork();
  if (pid == 0) {
    before();
    TerminalSession session(pty.slaveForSession(), options);
    _exit(child(session));
  }
  return pid;
}
template <typename Child>
pid_t Fork(PseudoTerminal& pty, Child child) {
  return Fork(pty, child, [] {}, {.probeKitty = false});
}

// The child's exit status; -1 when it did not exit (a signal ended it).
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The terminal is back in line mode, on the main screen, without mouse reports or
// bracketed paste and with the cursor shown (and the kitty flags popped when they were pushed).
void ExpectRestored(PseudoTerminal& pty, const std::string& what, bool kitty = false) {
  EXPECT_TRUE(pty.canonical()) << what;
  const std::string out = pty.output();
  for (std::string_view mode :
       {"\x1b[?1049l", "\x1b[?1000l", "\x1b[?1003l", "\x1b[?2004l", "\x1b[?25h"})
    EXPECT_TRUE(Contains(out, mode)) << what << ": " << mode.substr(1);
  if (kitty) {
    EXPECT_TRUE(Contains(out, "\x1b[<u")) << what;
  }
}

TEST(TerminalSession, EveryEndingSignalRestoresAndExits) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                  SIGPOLL, SIGPWR, SIGPIPE, SIGRTMIN, SIGRTMAX}) {
    PseudoTerminal pty;
    pid_t pid = Fork(pty, [sig](TerminalSession&) {
      raise(sig);
      return 0;
    });
    EXPECT_EQ(ExitStatus(pid), 128 + sig) << strsignal(sig);
    ExpectRestored(pty, strsignal(sig));
  }
}

// While the program asks for an orderly end, an ending signal is news through the
// pipe and the program goes on to end by itself (with an alarm as the safety net);
// a second ending signal ends it at once, with the status of the first.
TEST(TerminalSession, AnOrderlyEndIsAskedForAndASecondSignalEndsAtOnce) {
  constexpr int GOES_ON = 7;
  PseudoTerminal pty;
  pid_t pid = Fork(pty, [](TerminalSession& session) {
    signals::SetOrderlyEnding(true);
    raise(SIGTERM);
    pollfd p = session.pollable()[1];
    if (poll(&p, 1, 0) != 1 || !session.takeSignals().ending) return 1;
    if (signals::EndingSignal() != SIGTERM) return 2;
    if (alarm(0) == 0) return 3;  // the safety net was armed
    signals::SetOrderlyEnding(false);
    return GOES_ON;
  });
  EXPECT_EQ(ExitStatus(pid), GOES_ON);

  PseudoTerminal second;
  pid = Fork(second, [](TerminalSession&) {
    signals::SetOrderlyEnding(true);
    raise(SIGHUP);
    raise(SIGINT);
    return 0;
  });
  EXPECT_EQ(ExitStatus(pid), 128 + SIGHUP);
  ExpectRestored(second, "a second signal");
}

// A crash restores the terminal (kitty flags popped too) and the process still dies
// of its signal.
TEST(TerminalSession, CrashRestoresAndDiesOfTheSignal) {
  struct Case {
    const char* what;
    int sig;
    void (*crash)();
  };
  const Case cases[] = {
      {"raised SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }},
      {"raised SIGBUS", SIGBUS, [] { raise(SIGBUS); }},
      {"raised SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
      {"raised SIGILL", SIGILL, [] { raise(SIGILL); }},
      {"abort", SIGABRT, [] { std::abort(); }},
      {"write to a page without access", SIGSEGV,
       [] {
         void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         static_cast<volatile char*>(page)[0] = 1;
       }},
  };
  for (const Case& c : cases) {
    PseudoTerminal pty;
    pid_t pid = Fork(
        pty,
        [&c](TerminalSession& session) {
          session.enableKitty();  // the terminal said it has the kitty protocol
          c.crash();
          return 0;
        },
        [&c] { signal(c.sig, SIG_DFL); },  // not the sanitizer's handler
        {});
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.what << " exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.sig) << c.what;
    ExpectRestored(pty, c.what, true);
  }
}

TEST(TerminalSession, CrashGoesOnToTheHandlerThatWasThere) {
  PseudoTerminal pty;
  pid_t pid = Fork(
      pty,
      [](TerminalSession&) {
        raise(SIGSEGV);
        return 0;
      },
      [] { signal(SIGSEGV, [](int) { _exit(42); }); }, {.probeKitty = false});
  EXPECT_EQ(ExitStatus(pid), 42);
  ExpectRestored(pty, "SIGSEGV to an earlier handler");
}

// A signal ignored at start (nohup, a background job) stays ignored, and a write to
// a pipe without a reader fails with EPIPE instead of ending the program.
TEST(TerminalSession, IgnoredSignalAndBrokenPipeLeaveTheSessionRunning) {
  PseudoTerminal pty;
  pid_t pid = Fork(
      pty,
      [](TerminalSession& session) {
        raise(SIGUSR1);
        int ends[2];
        if (pipe(ends) != 0) return 2;
        close(ends[0]);
        const bool broken = write(ends[1], "x", 1) < 0 && errno == EPIPE;
        session.restore();
        return broken ? 7 : 1;
      },
      [] { signal(SIGUSR1, SIG_IGN); }, {.probeKitty = false});
  EXPECT_EQ(ExitStatus(pid), 7);
  ExpectRestored(pty, "the session's own restore");
}

// With the kitty protocol on, the stop pops its flags too and the continue pushes
// them again behind a device attributes request, whose answer tells the decoder
// where the terminal took them up.
TEST(TerminalSession, StopRestoresAndContinueReentersRawMode) {
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "legacy");
    PseudoTerminal pty;
    pid_t pid = Fork(pty, [kitty](TerminalSession& session) {
      if (kitty) session.enableKitty();
      raise(SIGTSTP);
      return session.takeSignals().resumed ? 7 : 1;
    });
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(pty.canonical());
    // The alternate screen, the mouse reports and bracketed paste are left while
    // stopped ...
    const std::string stopped = pty.output();
    for (std::string_view mode :
         {"\x1b[?1049l", "\x1b[?1000l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?2004l"})
      EXPECT_TRUE(Contains(stopped, mode)) << mode.substr(1);
    EXPECT_EQ(Contains(stopped, "\x1b[<u"), kitty);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // ... and entered again on continue, before the exit.
    const std::string resumed = pty.output();
    for (std::string_view mode :
         {"\x1b[?1049h", "\x1b[?1000h", "\x1b[?1003h", "\x1b[?1006h", "\x1b[?2004h"})
      EXPECT_TRUE(Contains(resumed, mode)) << mode.substr(1);
    EXPECT_EQ(Contains(resumed, "\x1b[>26u\x1b[c"), kitty);
  }
}

}  // namespace
}  // namespace console
