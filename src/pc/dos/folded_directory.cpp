#include "pc/dos/folded_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <system_error>

#include "pc/dos/dos_name.h"

namespace pc {

namespace fs = std::filesystem;

namespace {
// A time stamp this close to now may not yet show a change made in the same
// instant (or on a file server whose clock differs): such a directory is read
// again at the next lookup.
constexpr auto SETTLED = std::chrono::seconds(2);
// The longest DOS name: eight characters, a dot and three.
constexpr size_t DOS_NAME_MAX = 12;

bool HasLowerCase(const char* name) {
  for (; *name; ++name)
    if (*name >= 'a' && *name <= 'z') return true;
  return false;
}

bool Settled(const timespec& modified) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto age = std::chrono::seconds(now.tv_sec - modified.tv_sec) +
                   std::chrono::nanoseconds(now.tv_nsec - modified.tv_nsec);
  return age >= SETTLED;
}
}  // namespace

std::optional<FoldedDirectory::Stamp> FoldedDirectory::stampOf(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return Stamp{st.st_dev, st.st_ino, st.st_mtim};
}

std::optional<fs::path> FoldedDirectory::match(const std::string& dosName) {
  std::error_code ec;
  const fs::path exact = dir_ / dosName;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const std::optional<Stamp> stamp = stampOf(dir_);
  if (!stamp) return std::nullopt;
  if (names_.readAt != stamp) {
    names_ = read(dir_, *stamp);
    ++reads_;
  }
  const auto found = names_.byUpper.find(dosName);
  if (found == names_.byUpper.end()) return std::nullopt;
  return dir_ / found->second;
}

void FoldedDirectory::changed() {
  names_.readAt.reset();
}

FoldedDirectory::Names FoldedDirectory::read(const fs::path& dir, const Stamp& stamp) {
  Names names;
  // Trusted until the directory changes, unless it changed only just now.
  if (Settled(stamp.modified)) names.readAt = stamp;
  // readdir rather than a directory iterator: no path is built for the thousands
  // of names that are only compared.
  DIR* listing = opendir(dir.c_str());
  if (!listing) return names;
  while (const dirent* entry = readdir(listing)) {
    // Only a name that could be a DOS name and is not spelt in upper case already
    // (the exact spelling is found without the index) is kept.
    if (std::strlen(entry->d_name) > DOS_NAME_MAX || !HasLowerCase(entry->d_name)) continue;
    const std::string host = entry->d_name;
    auto [at, added] = names.byUpper.try_emplace(UpperAscii(host), host);
    if (!added && host < at->second) at->second = host;
  }
  closedir(listing);
  return names;
}

}  // namespace pc
