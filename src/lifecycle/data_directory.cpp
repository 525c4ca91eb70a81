/*
 * Picks the data directory from the environment value or from folders near the executable.
 */
#include "lifecycle/data_directory.h"

#include <system_error>

namespace lifecycle {

std::filesystem::path FindDataDir(const char* fromEnvironment,
                                  const std::filesystem::path& executable) {
  // A set value is returned as it is, without testing that it exists.
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  if (executable.empty()) return {};
  const std::filesystem::path bin = executable.parent_path();
  // With an error code, a candidate that cannot be examined is passed over instead of throwing.
  std::error_code error;
  for (const std::filesystem::path& candidate : {bin / "data", bin / ".." / "share" / "tallypop"})
    if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal();
  return {};
}

std::filesystem::path OwnExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe;
}

}  // namespace lifecycle
