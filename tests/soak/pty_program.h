#pragma once
// The real program on a pseudo-terminal of its own, the soak playing the user's
// terminal on the master side: its standard output on a pipe (the pasted value),
// its standard error appended to a log, its memory and its end.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soak {

struct LaunchOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string directory;          // its working directory
  std::string stderrLog;          // appended to
  int rows = 25;
  int cols = 80;
  // Its $SHELL: what HOST at the machine's prompt runs.
  std::string shell = "/bin/false";
};

class PtyProgram {
 public:
  explicit PtyProgram(const LaunchOptions& options);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  pid_t pid() const { return pid_; }
  int master() const { return master_; }

  // Writes every byte to the terminal; false once the terminal is gone.
  bool send(std::string_view bytes);
  // What the program wrote within timeoutMs (empty when nothing came); sets
  // hungUp() once its side of the terminal is closed.
  std::string receive(int timeoutMs);
  bool hungUp() const { return hungUp_; }

  void resize(int rows, int cols);
  // Closes the terminal's master side, as a terminal window that is closed does.
  void hangUp();

  // The resident set in KiB, 0 once the process is gone.
  long rssKiB() const;

  // The exit status (or 128 + signal) once it ended; nothing while it runs.
  std::optional<int> poll();
  std::optional<int> status() const { return status_; }
  // What it wrote to standard output so far.
  std::string takeStdout();

  // The terminal's line modes as the program left them.
  bool lineModesRestored() const;

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int stdout_ = -1;
  bool hungUp_ = false;
  std::optional<int> status_;
};

}  // namespace soak
