#pragma once

#include <poll.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace console {

struct WindowSize {
  int rows = 25;
  int cols = 80;

  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct SessionOptions {
  // Ask whether the terminal has the kitty keyboard protocol. Start-up does not wait
  // for the answer: the input decoder finds it among the keys and the console then
  // calls enableKitty().
  bool probeKitty = true;
  // Install the process-wide signal handlers (only one session may do so).
  bool handleSignals = true;
};

// What the signal pipe reported since the last call.
struct SignalNews {
  bool resized = false;
  bool resumed = false;  // back from a stop: raw mode re-entered, redraw everything
                         // (resized is then set too: ask for the size again); with
                         // the kitty protocol on, the flags are pushed again behind a
                         // device attributes request, as enableKitty() does
  bool ending = false;   // a signal asks the program to end (signals::EndingSignal)
};

enum class ReadStatus { DATA, NOTHING, END };

// The user's terminal while TALLYPOP runs. Opens the controlling terminal so that
// standard output stays free, switches it to raw mode and the alternate screen,
// turns on mouse reports and bracketed paste (and the kitty keyboard protocol once the terminal
// says it has it), and puts everything back on every way out: destruction, an uncaught exception,
// every signal that ends the process (exit status 128 + signal), a crash (the
// signal then goes on), and around SIGTSTP.
class TerminalSession {
 public:
  explicit TerminalSession(SessionOptions options = {});
  // Takes over an open terminal (e.g. a pseudo-terminal in tests); closes it at the end.
  explicit TerminalSession(int ttyFd, SessionOptions options = {});
  ~TerminalSession();

  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int ttyFd() const { return fd_; }
  int signalFd() const;  // -1 without signal handling
  // The terminal and the signal pipe, ready for poll() with the caller's timeout.
  std::array<pollfd, 2> pollable() const;

  WindowSize windowSize() const;
  bool kittyActive() const { return kittyActive_; }

  // Appends what the terminal sent (call when poll() says the terminal is readable).
  // END when the terminal hung up or reached end of input.
  ReadStatus read(std::string& into);
  // Turns the kitty keyboard protocol on, behind a device attributes request whose
  // answer marks the first byte sent under the protocol. Idempotent.
  void enableKitty();
  // The alternate screen (the machine's), or the normal one, which a host program
  // that has the terminal whole uses as it would alone; on from the start.
  void setAltScreen(bool on);
  // The terminal was reset: its mouse form and keyboard protocol are asked for again.
  void reassertModes();

  // Drains the signal pipe. On a resume from a stop it re-enters raw mode.
  SignalNews takeSignals();

  // Writes everything, retrying on interruption. False when the terminal is gone.
  bool write(std::string_view bytes);

  // Puts the terminal back as it was (also done by the destructor); idempotent.
  void restore();

 private:
  void start();
  void enterRaw();
  // A device attributes request went out; its answer is owed.
  void asked();
  void countAnswers(std::string_view bytes);
  // Reads (and drops) the answers still owed, for at most a second from the
  // last request: a terminal that never answers costs nothing after that.
  void awaitAnswers();
  std::string enterSequence() const;
  std::string restoreSequence() const;

  int fd_ = -1;
  SessionOptions options_;
  termios saved_{};
  bool raw_ = false;
  bool kittyActive_ = false;
  bool altScreen_ = true;
  bool signalsInstalled_ = false;
  int answersOwed_ = 0;
  int answerState_ = 0;  // how far into an answer the bytes read so far are
  std::chrono::steady_clock::time_point lastAsked_{};
};

}  // namespace console
