#include "pc/dos/folded_directory.h"

#include <dirent.h>

#include <chrono>
#include <system_error>

#include "pc/dos/dos_name.h"

namespace pc {

namespace fs = std::filesystem;

namespace {
// A time stamp this close to now may not yet show a change made in the same
// instant: such a directory is read again at the next lookup.
constexpr auto SETTLED = std::chrono::seconds(2);
}  // namespace

std::optional<fs::path> FoldedDirectory::match(const std::string& dosName) {
  std::error_code ec;
  const fs::path exact = dir_ / dosName;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const fs::file_time_type changed = fs::last_write_time(dir_, ec);
  if (ec) return std::nullopt;
  if (!readAt_ || *readAt_ != changed) {
    read();
    readAt_ = changed;
    if (fs::file_time_type::clock::now() - changed < SETTLED) readAt_.reset();
  }
  const auto found = names_.find(dosName);
  if (found == names_.end()) return std::nullopt;
  return dir_ / found->second;
}

void FoldedDirectory::read() {
  names_.clear();
  // readdir rather than a directory iterator: no path is built for the thousands
  // of names that are only compared.
  DIR* listing = opendir(dir_.c_str());
  if (!listing) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string host = entry->d_name;
    if (host == "." || host == "..") continue;
    auto [at, added] = names_.try_emplace(UpperAscii(host), host);
    if (!added && at->second != at->first && (host == at->first || host < at->second))
      at->second = host;
  }
  closedir(listing);
}

}  // namespace pc
