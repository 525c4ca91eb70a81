#pragma once
// Drive C: on the host: one directory (the current one unless configured),
// its files matched to DOS names case-insensitively (the exact upper-case name
// first), and the data directory behind it for reads of names that drive C:
// does not have.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/folded_directory.h"

namespace pc {

class DriveC {
 public:
  DriveC(std::string root, std::string dataDir, uint64_t quotaBytes);

  // The host file behind an existing DOS name on drive C:, or in the data
  // directory when `fallBack` is set and drive C: has none.
  std::optional<std::filesystem::path> find(const std::string& dosName, bool fallBack) const;
  // Where a file of that name is created: the existing host file, or the
  // upper-case name in drive C:'s directory.
  std::filesystem::path createPath(const std::string& dosName) const;
  // The directories a read looks in, in order: drive C:'s, then the data directory.
  std::vector<std::filesystem::path> readDirectories() const;
  // A file was deleted from drive C:'s directory. (A file DOS creates is named in
  // upper case, and such a name is found without the names read.)
  void deleted() { rootNames_.changed(); }

  // A file as a directory search sees it.
  struct Entry {
    std::string name;  // the DOS name, upper case
    uint64_t size = 0;
    std::time_t modified = 0;
  };
  // The regular files of drive C: that have a DOS name (devices and the data
  // directory excluded), in name order; of names that differ only in case,
  // the one that opens.
  std::vector<Entry> list() const;

  // Bytes a file may still grow by (the quota less what the directory holds);
  // no limit without a quota.
  uint64_t roomBytes() const;
  bool hasQuota() const { return quotaBytes_ != 0; }

 private:
  std::filesystem::path root_;
  std::filesystem::path dataDir_;
  uint64_t quotaBytes_ = 0;
  // Lookups change nothing on the host; the directories' names are read lazily.
  mutable FoldedDirectory rootNames_;
  mutable FoldedDirectory dataNames_;
};

}  // namespace pc
