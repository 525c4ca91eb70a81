#include "pc/dos/drive_c.h"

#include <limits>
#include <system_error>

#include "pc/dos/dos_name.h"

namespace pc {

namespace fs = std::filesystem;

DriveC::DriveC(std::string root, std::string dataDir, uint64_t quotaBytes)
    : root_(root.empty() ? fs::path(".") : fs::path(root)),
      dataDir_(std::move(dataDir)),
      quotaBytes_(quotaBytes) {}

std::optional<fs::path> DriveC::match(const fs::path& dir, const std::string& dosName) {
  std::error_code ec;
  std::optional<fs::path> found;
  std::string foundName;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string host = entry.path().filename().string();
    if (UpperAscii(host) != dosName) continue;
    // The upper-case spelling wins, then the first in byte order, so the
    // choice does not depend on the order the host lists the directory in.
    if (!found || host == dosName || (foundName != dosName && host < foundName)) {
      found = entry.path();
      foundName = host;
    }
  }
  return found;
}

std::optional<fs::path> DriveC::find(const std::string& dosName, bool fallBack) const {
  if (std::optional<fs::path> path = match(root_, dosName)) return path;
  if (fallBack && !dataDir_.empty()) return match(dataDir_, dosName);
  return std::nullopt;
}

fs::path DriveC::createPath(const std::string& dosName) const {
  if (std::optional<fs::path> path = match(root_, dosName)) return *path;
  return root_ / dosName;
}

uint64_t DriveC::roomBytes() const {
  if (quotaBytes_ == 0) return std::numeric_limits<uint64_t>::max();
  std::error_code ec;
  uint64_t used = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_, ec)) {
    std::error_code sizeError;
    if (entry.is_regular_file(sizeError)) {
      const uint64_t size = entry.file_size(sizeError);
      if (!sizeError) used += size;
    }
  }
  return used >= quotaBytes_ ? 0 : quotaBytes_ - used;
}

}  // namespace pc
