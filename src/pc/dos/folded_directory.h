#pragma once
// A host directory's names by their upper-case spelling, for DOS names that
// match without case. A name spelt exactly as DOS spells it is found without
// reading the directory; otherwise the directory is read once and again only
// when its modification time changes, so that a directory of thousands of files
// costs one read, not one per lookup.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace pc {

class FoldedDirectory {
 public:
  explicit FoldedDirectory(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The entry whose name is `dosName` (upper case) without regard to case: the
  // upper-case spelling wins, then the first in byte order, so the choice does
  // not depend on the order the host lists the directory in.
  std::optional<std::filesystem::path> match(const std::string& dosName);

 private:
  void read();

  std::filesystem::path dir_;
  std::optional<std::filesystem::file_time_type> readAt_;
  std::unordered_map<std::string, std::string> names_;  // upper case -> host name
};

}  // namespace pc
