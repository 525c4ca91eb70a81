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

// Whether `host` upper-cases to `dosName`, which has the same length.
bool FoldsTo(std::string_view host, std::string_view dosName) {
  for (size_t i = 0; i < host.size(); ++i)
    if (UpperAsciiChar(host[i]) != dosName[i]) return false;
  return true;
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
  const std::string_view found = find(names_.packed, dosName);
  if (found.empty()) return std::nullopt;
  return dir_ / found;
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
    // (the exact spelling is found without reading) is kept.
    const size_t length = std::strlen(entry->d_name);
    if (length > DOS_NAME_MAX || !HasLowerCase(entry->d_name)) continue;
    names.packed += char(length);
    names.packed.append(entry->d_name, length);
  }
  closedir(listing);
  return names;
}

std::string_view FoldedDirectory::find(const std::string& packed, std::string_view dosName) {
  std::string_view best;
  for (size_t at = 0; at < packed.size();) {
    const size_t length = static_cast<unsigned char>(packed[at]);
    const std::string_view host(packed.data() + at + 1, length);
    at += 1 + length;
    if (length == dosName.size() && FoldsTo(host, dosName) && (best.empty() || host < best))
      best = host;
  }
  return best;
}

}  // namespace pc
