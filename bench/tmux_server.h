#pragma once
// A tmux server of the benchmark's own, apart from the user's: a private socket
// (`tmux -L NAME -f /dev/null`) in the TMUX_TMPDIR the benchmark gives it, one
// detached session that keeps it running between clients, and no status line, so
// that a client's pane is its whole terminal. Killed with the object.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bounded_run.h"

namespace bench {

class TmuxServer {
 public:
  static constexpr int COMMAND_MS = 10000;

  // The tmux program, or nothing where it is not installed.
  static std::optional<std::string> Program() { return FindOnPath("tmux"); }

  TmuxServer(std::string tmux, std::string name, EnvironmentChanges env, int cols, int rows)
      : tmux_(std::move(tmux)), name_(std::move(name)), env_(std::move(env)) {
    const std::string x = std::to_string(cols), y = std::to_string(rows);
    if (RunBounded(command({"new-session", "-d", "-s", "hold", "-x", x, "-y", y, "cat", ";",
                            "set-option", "-g", "status", "off"}),
                   env_, COMMAND_MS) != 0)
      throw std::runtime_error("the tmux server did not start");
    std::string pid;
    RunBounded(command({"display-message", "-p", "-t", "hold", "#{pid}"}), env_, COMMAND_MS,
               [&pid](std::string_view out) { pid += out; });
    pid_ = pid_t(std::atoi(pid.c_str()));
    if (pid_ <= 0) {
      stop();
      throw std::runtime_error("the tmux server's pid is unknown");
    }
  }
  ~TmuxServer() { stop(); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  pid_t pid() const { return pid_; }

  // argv of a tmux command for this server.
  std::vector<std::string> command(std::vector<std::string> words) const {
    std::vector<std::string> argv = {tmux_, "-L", name_, "-f", "/dev/null"};
    argv.insert(argv.end(), words.begin(), words.end());
    return argv;
  }

 private:
  // Whether the process is there and has not ended (the server is no child of ours: an
  // ended one may stay a zombie a while).
  static bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(") ");
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z' &&
           text[name + 2] != 'X';
  }

  // Asked to end; killed when it is still there a second later.
  void stop() {
    RunBounded(command({"kill-server"}), env_, COMMAND_MS);
    for (int waited = 0; pid_ > 0 && Running(pid_); waited += 10) {
      if (waited >= 1000) {
        kill(pid_, SIGKILL);
        break;
      }
      poll(nullptr, 0, 10);
    }
    pid_ = -1;
  }

  std::string tmux_, name_;
  EnvironmentChanges env_;
  pid_t pid_ = -1;
};

}  // namespace bench
