#pragma once
// A host command running in a pseudo-terminal of its own: started with
// forkpty at a given size, read and written through the master side, resized,
// and reaped when it ends.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

struct PtySize {
  int rows = 25;
  int cols = 80;
  friend bool operator==(const PtySize&, const PtySize&) = default;
};

class PtyChild {
 public:
  // Starts argv[0] (searched in PATH) with the environment plus `extraEnv`
  // ("NAME=value" each). Throws std::runtime_error when it cannot start.
  PtyChild(const std::vector<std::string>& argv, PtySize size,
           const std::vector<std::string>& extraEnv = {});
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int fd() const { return master_; }
  // A descriptor readable once the child has ended; -1 where the kernel has none.
  int endFd() const { return pidFd_; }
  // Appends what the child wrote, at most `limit` bytes without waiting.
  // False once the child's side is closed (it ended) and everything was read.
  bool read(std::string& into, size_t limit);
  // Writes all of `bytes` (waiting while the child does not read).
  void write(std::string_view bytes);
  void resize(PtySize size);
  // True once the child has ended (it is reaped; its descriptor may still
  // hold output, and may stay open in a process it left behind).
  bool ended();
  // Waits for the child's end: its exit status, or 128 + the signal that ended it.
  int wait();

 private:
  int master_ = -1;
  int pidFd_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace bridge
