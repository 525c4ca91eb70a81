#pragma once
// The file on the host in which the calculator that runs once keeps its state
// from one run to the next: $XDG_STATE_HOME/tallypop/calculator.state (else
// ~/.local/state/tallypop/), mode 0600 in a folder of mode 0700. Two copies that
// end at once never mix their writes: each writes a file of its own beside it
// and renames it over the old one while it holds the folder's lock, so the
// copy that ends last wins and a reader sees one whole file or the other.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace host {

// The folder: XDG_STATE_HOME when it is an absolute path, else .local/state
// under HOME; empty when neither is set. Either argument may be null.
std::filesystem::path StateDirectory(const char* xdgStateHome, const char* home);

class KeptStateFile {
 public:
  explicit KeptStateFile(std::filesystem::path directory);

  const std::filesystem::path& path() const { return path_; }

  // The file's bytes; empty, with `problem` empty, when there is none yet.
  // Only a regular file is read, and never more than MAX_BYTES of it.
  std::vector<uint8_t> Load(std::string& problem) const;
  // Replaces the file with `bytes`; false, with the reason, when it cannot.
  bool Save(std::span<const uint8_t> bytes, std::string& problem) const;

  static constexpr size_t MAX_BYTES = size_t(1) << 20;
  // How long a save or load waits for another copy's lock.
  static constexpr std::chrono::milliseconds LOCK_WAIT{3000};

 private:
  std::filesystem::path directory_;
  std::filesystem::path path_;
};

}  // namespace host
