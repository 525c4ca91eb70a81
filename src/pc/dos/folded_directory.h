#pragma once
// A host directory's names by their upper-case spelling, for DOS names that
// match without case. A name spelt exactly as DOS spells it is found without
// reading the directory; otherwise the directory is read once and again only
// when it changes (its device, inode or modification time, or a change the
// program made itself), so that a directory of thousands of files costs one
// read, not one per lookup. Only names that could match a DOS name without
// being spelt as one are kept, packed in one buffer: a start-up looks up two or
// three names, and a scan of the packed names costs less than building an index
// of thousands of them.

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class FoldedDirectory {
 public:
  explicit FoldedDirectory(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The entry whose name is `dosName` (upper case) without regard to case: the
  // upper-case spelling wins, then the first in byte order, so the choice does
  // not depend on the order the host lists the directory in.
  std::optional<std::filesystem::path> match(const std::string& dosName);

  // The program deleted a file here: the names are read again when next needed,
  // whatever the directory's time says.
  void changed();

  // How often the names were read.
  int reads() const { return reads_; }

 private:
  // What identifies one state of the directory.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    friend bool operator==(const Stamp& a, const Stamp& b) {
      return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
             a.modified.tv_nsec == b.modified.tv_nsec;
    }
  };
  struct Names {
    std::optional<Stamp> readAt;  // empty: to be read again at the next lookup
    std::string packed;           // each kept host name as its length byte, then its bytes
  };

  static std::optional<Stamp> stampOf(const std::filesystem::path& dir);
  static Names read(const std::filesystem::path& dir, const Stamp& stamp);
  // The kept name that upper-cases to `dosName`, first in byte order; empty if none.
  static std::string_view find(const std::string& packed, std::string_view dosName);

  std::filesystem::path dir_;
  Names names_;
  int reads_ = 0;
};

}  // namespace pc
