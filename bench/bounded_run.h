#pragma once
// Helper programs for the benchmarks, run with a bounded wait: a program is found
// on PATH, started with a few environment changes, its standard output handed to a
// sink, and killed when it outlives its time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Changes to the environment a program is started with.
struct EnvironmentChanges {
  std::vector<std::string> set;    // NAME=VALUE
  std::vector<std::string> unset;  // NAME

  // In a child between fork and exec.
  void apply() const {
    for (const std::string& name : unset) unsetenv(name.c_str());
    for (const std::string& assignment : set) {
      const size_t equals = assignment.find('=');
      setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
    }
  }
};

// The program's path on PATH; nothing when it is not there.
inline std::optional<std::string> FindOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    const std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

// Runs argv (argv[0] looked up on PATH) with standard input and error on /dev/null;
// its exit status, or nothing when it could not start, was killed by a signal or ran
// past timeoutMs (it is then killed). What it writes goes to `sink`.
inline std::optional<int> RunBounded(const std::vector<std::string>& argv,
                                     const EnvironmentChanges& env, int timeoutMs,
                                     const std::function<void(std::string_view)>& sink = {}) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    env.apply();
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool timedOut = false;
  for (char buffer[65536];;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{out[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, int(left)) <= 0) {
      timedOut = true;
      break;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    if (sink) sink(std::string_view(buffer, size_t(n)));
  }
  close(out[0]);
  // A program that closed its output may still be running; it gets what is left.
  int status = 0;
  while (!timedOut && waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline)
      timedOut = true;
    else
      poll(nullptr, 0, 5);
  }
  if (timedOut) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace bench
