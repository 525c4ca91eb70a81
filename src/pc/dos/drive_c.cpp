/*
 * Maps DOS names to host files in one root directory, with an optional second directory behind it
 * that only reads fall back to. Finding and creating go through the folded-name lookups, while
 * listing and the quota sum scan the root afresh on each call. A root that cannot be opened lists
 * as empty and counts as holding nothing.
 */
#include "pc/dos/drive_c.h"

#include <chrono>
#include <limits>
#include <map>
#include <system_error>

#include "pc/dos/dos_name.h"

namespace pc {

namespace fs = std::filesystem;

// An empty root becomes "." so that joins and scans have a real directory. The lookups copy the
// finished members, so root_ and dataDir_ must stay declared before them.
DriveC::DriveC(std::string root, std::string dataDir, uint64_t quotaBytes)
    : root_(root.empty() ? fs::path(".") : fs::path(root)),
      dataDir_(std::move(dataDir)),
      quotaBytes_(quotaBytes),
      rootNames_(root_),
      dataNames_(dataDir_) {}

std::optional<fs::path> DriveC::find(const std::string& dosName, bool fallBack) const {
  if (std::optional<fs::path> path = rootNames_.match(dosName)) return path;
  if (fallBack && !dataDir_.empty()) return dataNames_.match(dosName);
  return std::nullopt;
}

fs::path DriveC::createPath(const std::string& dosName) const {
  // Reusing the host's spelling keeps one file per DOS name: with "a.txt" present, creating A.TXT
  // goes to "a.txt", not to a second file that would hide it.
  if (std::optional<fs::path> path = rootNames_.match(dosName)) return *path;
  return root_ / dosName;
}

std::vector<fs::path> DriveC::readDirectories() const {
  std::vector<fs::path> dirs{root_};
  if (!dataDir_.empty()) dirs.push_back(dataDir_);
  return dirs;
}

std::vector<DriveC::Entry> DriveC::list() const {
  std::error_code ec;
  struct Found {
    std::string host;
    Entry entry;
  };
  std::map<std::string, Found> byName;
  for (const fs::directory_entry& item : fs::directory_iterator(root_, ec)) {
    std::error_code statError;
    if (item.is_symlink(statError) || !item.is_regular_file(statError)) continue;
    const std::string host = item.path().filename().string();
    const DosName name = ParseDosName(host);
    if (name.error || name.name != UpperAscii(host) || DeviceByName(name.name) != DeviceKind::NONE)
      continue;
    // With "a.txt" seen first, "A.txt" replaces it, being lower in byte order, and "A.TXT"
    // replaces either.
    const auto it = byName.find(name.name);
    // The same choice as opening makes: the upper-case spelling, then byte order.
    if (it != byName.end() &&
        !(host == name.name || (it->second.host != name.name && host < it->second.host)))
      continue;
    Entry entry{name.name, 0, 0};
    entry.size = item.file_size(statError);
    if (statError) entry.size = 0;
    const auto written = item.last_write_time(statError);
    if (!statError)
      entry.modified =
          std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    byName[name.name] = Found{host, entry};
  }
  std::vector<Entry> entries;
  for (auto& [name, found] : byName) entries.push_back(found.entry);
  return entries;
}

uint64_t DriveC::roomBytes() const {
  if (quotaBytes_ == 0) return std::numeric_limits<uint64_t>::max();
  std::error_code ec;
  uint64_t used = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root_, ec)) {
    std::error_code sizeError;
    // Unlike the listing, this follows symlinks and also counts files without a DOS name.
    if (entry.is_regular_file(sizeError)) {
      const uint64_t size = entry.file_size(sizeError);
      if (!sizeError) used += size;
    }
  }
  // Clamped because the subtraction is unsigned: with a quota of 1000 and 1200 bytes used it would
  // wrap to a huge room.
  return used >= quotaBytes_ ? 0 : quotaBytes_ - used;
}

}  // namespace pc
