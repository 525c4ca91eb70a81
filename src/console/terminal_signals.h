#pragma once

#include <string_view>

#include <termios.h>

namespace console {

// Process-wide signal handling for the one terminal session. Handlers only do
// async-signal-safe things: a byte into a self-pipe for the caller's poll loop
// (SIGWINCH 'W', SIGCONT 'C'); for every signal whose default ends the process
// (hang-up, interrupt, quit, termination, alarms, user, SIGSTKFLT and every
// real-time signal, the C library's own 32 and 33 included) an
// emergency restore of the terminal followed by _exit(128 + signal); for faults and
// aborts (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, ...) the restore, then the signal
// again for the handler that was there before. A signal ignored at start stays
// ignored. SIGTSTP restores the terminal and stops the process; SIGCONT then asks for
// re-entry through the pipe. A SIGPIPE raised by the program's own write to a pipe
// without a reader is left to the write, which fails with EPIPE.
namespace signals {

inline constexpr char RESIZED = 'W';
inline constexpr char CONTINUED = 'C';
inline constexpr char ENDING = 'E';

// Installs the handlers and records what restoring means. Throws if installed twice.
void Install(int ttyFd, const termios& saved, std::string_view restoreSequence);
void Uninstall();

// Updates the bytes written on an emergency restore (e.g. once the kitty protocol is on).
void SetRestoreSequence(std::string_view restoreSequence);

int PipeReadFd();

// Writes the restore sequence and puts the saved terminal modes back. Safe in a
// signal handler and idempotent until the session re-enters raw mode.
void EmergencyRestore();
// While on, a signal that ends the process only asks for the end: it is recorded
// for EndingSignal and ENDING goes into the pipe, so that the program can stop
// and clean up as on any other end (it then exits with 128 + the signal itself).
// A second ending signal, or none of that within a few seconds (SIGALRM), ends
// the process at once as without it. Off again cancels the alarm.
void SetOrderlyEnding(bool orderly);
// The first ending signal received, 0 for none.
int EndingSignal();
// Whether the terminal is in raw mode now, i.e. whether an emergency restore has work.
void SetRawMode(bool raw);

}  // namespace signals
}  // namespace console
